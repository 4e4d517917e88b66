#include "core/src/models/chat_message.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

ChatAttachment ChatAttachment::fromJson(const Json& obj) {
    ChatAttachment a;
    a.id = lenientInt(obj, "id").value_or(0);
    a.mime = optText(obj, "mime");
    a.name = optText(obj, "name");
    return a;
}

bool ChatMessage::hasText() const {
    return body && !body->trimmed().isEmpty();
}

ChatMessage ChatMessage::fromJson(const Json& obj) {
    ChatMessage m;
    m.id = lenientInt(obj, "id").value_or(0);
    m.conversationId = lenientInt(obj, "conversation_id");
    if (const Json* side = field(obj, "sender_side"))
        m.senderSide = ChatSide::parse(textForm(*side));
    m.body = optText(obj, "body");
    for (const Json& attachment : objectList(obj, "attachments"))
        m.attachments.append(ChatAttachment::fromJson(attachment));
    m.createdAt = lenientDate(obj, "created_at");
    return m;
}

} // namespace zuvo
