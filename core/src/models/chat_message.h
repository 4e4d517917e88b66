#pragma once

#include "core/src/json/json.h"
#include "core/src/json/json_list.h"
#include "core/src/models/chat_side.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

// A file sent with a chat message; fetched by id under ZuvoConfig::attachmentUrl.
struct ChatAttachment {
    qint64 id = 0;
    std::optional<QString> mime;
    std::optional<QString> name;

    static ChatAttachment fromJson(const Json& obj);

    bool operator==(const ChatAttachment&) const = default;
};

struct UnsettledMessage;

// One message of a conversation. Ids and times are lenient: a value that does not parse takes
// its default; body, mime and name must be text when present.
struct ChatMessage {
    qint64 id = 0;
    std::optional<qint64> conversationId;
    ChatSide senderSide{ChatSide::patient};
    std::optional<QString> body;
    QList<ChatAttachment> attachments;
    std::optional<QDateTime> createdAt;

    // The body, trimmed, is not empty.
    bool hasText() const;

    static ChatMessage fromJson(const Json& obj);
    // The messages of an answer: "data" must be a list of objects, each read in order.
    static QList<ChatMessage> listFromJson(const Json& answer);
    // The same from the answer's messages read apart (ApiClient::getListRead), their date-times
    // read here: it fails where listFromJson fails (an element that is no object before any
    // message that fails).
    static QList<ChatMessage> listFrom(ListRead<UnsettledMessage> list);

    bool operator==(const ChatMessage&) const = default;
};

// A message read but for its date-time, kept as sent. Each date-time is a look-up of the local
// zone behind one lock for the whole process: a long thread reads the rest of its messages on
// many threads at once and the date-times after, on one.
struct UnsettledMessage {
    ChatMessage message;
    Json createdAt;

    static UnsettledMessage fromJson(Json obj);
    ChatMessage settle() &&;
};

} // namespace zuvo
