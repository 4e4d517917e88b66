#pragma once

#include "core/src/json/json.h"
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

    bool operator==(const ChatMessage&) const = default;
};

} // namespace zuvo
