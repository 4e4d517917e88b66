/*
 * Lists conversations, reads threads and sends messages below the base path given at construction.
 * The lists are decoded through getRead and getListRead, whose readers do not touch the
 * repository, while send awaits a plain post and reads the single message itself. The request
 * methods are coroutines, so each copies the shared client into its frame before it awaits.
 */
#include "core/src/repositories/chat_repository.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

// Built outside the coroutines: GCC 12 miscompiles braced lists inside them.
Json oneKey(const char* key, Json value) {
    Json obj = Json::object();
    obj[key] = std::move(value);
    return obj;
}

// When the caller gives no newest, shown stays an empty function and the head still carries its
// count.
ListHead<QList<ChatMessage>> newestFirst(std::function<void(QList<ChatMessage>)> newest) {
    ListHead<QList<ChatMessage>> head;
    head.count = ChatRepository::kNewestFirst;
    head.shown = std::move(newest);
    return head;
}

} // namespace

ChatRepository::ChatRepository(std::shared_ptr<ApiClient> api, QString base, ChatSide side)
    : api_(std::move(api)), base_(std::move(base)), side_(std::move(side)) {}

ChatRepository ChatRepository::provider(std::shared_ptr<ApiClient> api, qint64 facilityId) {
    return ChatRepository(std::move(api),
                          QStringLiteral("/provider/") + QString::number(facilityId) +
                              QStringLiteral("/chat"),
                          ChatSide(ChatSide::provider));
}

// Conversation 12 of facility 7 gives /provider/7/chat/12/messages, used both to read the thread
// and to send to it.
QString ChatRepository::messagesPath(qint64 conversationId) const {
    return base_ + u'/' + QString::number(conversationId) + QStringLiteral("/messages");
}

QCoro::Task<Paged<Conversation>> ChatRepository::conversations() const {
    const auto api = api_;
    co_return co_await api->getRead<Paged<Conversation>>(base_, oneKey("page", 1), [](Json answer) {
        return Paged<Conversation>::fromJson(std::move(answer), Conversation::fromJson);
    });
}

QCoro::Task<QList<ChatMessage>>
ChatRepository::messages(qint64 conversationId, std::optional<qint64> before,
                         std::function<void(QList<ChatMessage>)> newest) const {
    const auto api = api_;
    // Stays empty without before, so that read has no query at all; before 812 gives the single
    // key before with 812.
    std::optional<Json> query;
    if (before)
        query = oneKey("before", *before);
    // A thread runs to thousands of messages: read off the UI thread, a long one a slice at a
    // time, each message where it is parsed.
    co_return co_await api->getListRead<QList<ChatMessage>, UnsettledMessage>(
        messagesPath(conversationId), std::move(query),
        [](Json answer) { return ChatMessage::listFromJson(answer); }, UnsettledMessage::fromJson,
        ChatMessage::listFrom, newestFirst(std::move(newest)));
}

QCoro::Task<ChatMessage> ChatRepository::send(qint64 conversationId, QString body,
                                              QList<UploadFile> files) const {
    const auto api = api_;
    const QString path = messagesPath(conversationId);
    // Declared ahead of the branches because both ways of sending are answered with the message
    // under data, read once at the end.
    Json answer;
    if (files.isEmpty()) {
        answer = co_await api->post(path, oneKey("body", toStd(body)));
    } else {
        FormData form;
        if (const QString trimmed = body.trimmed(); !trimmed.isEmpty())
            form.addField(QStringLiteral("body"), trimmed);
        // Each file becomes its own part under the same name, in list order. files is the
        // coroutine's own list and detaches for this loop, so moving the files out leaves the
        // caller's list as it was.
        for (UploadFile& file : files)
            form.addFile(QStringLiteral("files[]"), std::move(file));
        answer = co_await api->post(path, std::move(form));
    }
    co_return ChatMessage::fromJson(requireObject(answer, "data"));
}

} // namespace zuvo
