/*
 * Reads chat messages in one pass or in two. Both ways share unsettled, which fills everything but
 * createdAt: fromJson parses the date at once, while UnsettledMessage carries the raw value until
 * settle parses it. listFrom finishes a list read the second way and has to raise the same
 * failures as listFromJson.
 */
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

namespace {

// All but the date-time, which never fails to read.
ChatMessage unsettled(const Json& obj) {
    ChatMessage m;
    m.id = lenientInt(obj, "id").value_or(0);
    m.conversationId = lenientInt(obj, "conversation_id");
    // A missing or null side leaves the default, patient; an unknown one becomes other with its
    // text.
    if (const Json* side = field(obj, "sender_side"))
        m.senderSide = ChatSide::parse(textForm(*side));
    m.body = optText(obj, "body");
    for (const Json& attachment : objectList(obj, "attachments"))
        m.attachments.append(ChatAttachment::fromJson(attachment));
    return m;
}

} // namespace

ChatMessage ChatMessage::fromJson(const Json& obj) {
    ChatMessage m = unsettled(obj);
    m.createdAt = lenientDate(obj, "created_at");
    return m;
}

UnsettledMessage UnsettledMessage::fromJson(Json obj) {
    UnsettledMessage read{unsettled(obj), Json()};
    // Must follow the unsettled call, since the move takes the value out of obj. Without the key,
    // createdAt stays a null Json.
    if (const auto found = obj.find("created_at"); found != obj.end())
        read.createdAt = std::move(*found);
    return read;
}

// Moves the message out, so call it once, on an object that is no longer needed.
ChatMessage UnsettledMessage::settle() && {
    message.createdAt = lenientDate(createdAt);
    return std::move(message);
}

QList<ChatMessage> ChatMessage::listFromJson(const Json& answer) {
    QList<ChatMessage> messages;
    for (const Json& message : requireObjectList(answer, "data"))
        messages.append(fromJson(message));
    return messages;
}

QList<ChatMessage> ChatMessage::listFrom(ListRead<UnsettledMessage> list) {
    // The whole read checks every element before it reads any.
    if (list.firstNonObject)
        throw RecordError("\"data\" must be a list of objects");
    // Comes second: if message 2 has a bad body and element 5 is a number, the number is what gets
    // reported.
    if (list.failure)
        std::rethrow_exception(list.failure);
    QList<ChatMessage> messages;
    messages.reserve(list.records.size());
    for (UnsettledMessage& message : list.records)
        messages.append(std::move(message).settle());
    return messages;
}

} // namespace zuvo
