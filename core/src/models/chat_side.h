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

    operator Value() const { return m_value; }
    // The wire text: "patient", "provider" or the unknown text as sent.
    const QString& text() const { return m_text; }

    bool operator==(const ChatSide&) const = default;

private:
    ChatSide(Value value, QString text) : m_value(value), m_text(std::move(text)) {}

    Value m_value;
    QString m_text;
};

} // namespace zuvo
