#pragma once

#include "core/src/api/api_client.h"
#include "core/src/api/upload_file.h"
#include "core/src/models/chat_message.h"
#include "core/src/models/chat_side.h"
#include "core/src/models/conversation.h"
#include "core/src/models/paged.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

// Conversations and messages of one side of the chat. The facility's side is
// ChatRepository::provider: /provider/{id}/chat. Failures reach the caller unchanged.
class ChatRepository {
public:
    static ChatRepository provider(std::shared_ptr<ApiClient> api, qint64 facilityId);

    // "/provider/{id}/chat"
    const QString& base() const { return base_; }
    const ChatSide& side() const { return side_; }

    // The first page of conversations.
    QCoro::Task<Paged<Conversation>> conversations() const;
    // The messages of the conversation, in the server's order; with before, those older than
    // that message. With newest, a long thread's newest messages (a page of them, the first of
    // the answer) go to it while the rest arrives (ApiClient's ListHead); the messages returned,
    // or the failure, are those of the whole answer all the same.
    QCoro::Task<QList<ChatMessage>>
    messages(qint64 conversationId, std::optional<qint64> before = std::nullopt,
             std::function<void(QList<ChatMessage>)> newest = {}) const;

    // How many messages newest gets.
    static constexpr std::size_t kNewestFirst = 50;
    // Without files the body goes as JSON, as typed; with files as a multipart form whose body
    // field is trimmed and left out when blank. A file whose media type does not parse fails
    // before anything is sent.
    QCoro::Task<ChatMessage> send(qint64 conversationId, QString body,
                                  QList<UploadFile> files = {}) const;

private:
    ChatRepository(std::shared_ptr<ApiClient> api, QString base, ChatSide side);
    QString messagesPath(qint64 conversationId) const;

    std::shared_ptr<ApiClient> api_;
    QString base_;
    ChatSide side_;
};

} // namespace zuvo
