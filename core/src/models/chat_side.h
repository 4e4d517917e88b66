#pragma once

#include <QtCore/QString>

namespace zuvo {

// The side of a conversation a message came from. Keeps the wire text, so that a side this
// client does not know still reads as what the server sent. Compares like an enumeration:
// side == ChatSide::provider.
class ChatSide {
public:
    enum Value { patient, provider, other };

    explicit ChatSide(Value value = patient);
    // "patient" and "provider" exactly; any other text is other, keeping the text.
    static ChatSide parse(const QString& text);

    operator Value() const { return value_; }
    // The wire text: "patient", "provider" or the unknown text as sent.
    const QString& text() const { return text_; }

    bool operator==(const ChatSide&) const = default;

private:
    ChatSide(Value value, QString text) : value_(value), text_(std::move(text)) {}

    Value value_;
    QString text_;
};

} // namespace zuvo
