#pragma once

#include "core/src/api/upload_file.h"
#include "core/src/models/chat_message.h"
#include "core/src/realtime/realtime_stream.h"
#include "ui/src/chat/chat_bubble_delegate.h"
#include "ui/src/chat/chat_composer.h"
#include "ui/src/chat/chat_thread_view.h"
#include "ui/src/common/screen_page.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>
#include <QtGui/QColor>

#include <exception>
#include <memory>

class QPlainTextEdit;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace kit {
class ProviderContainer;
}

namespace zuvo {

class ChatRepository;
class RealtimeClient;

namespace chat_screens {

MessageModel* messageModel(QObject* parent);

} // namespace chat_screens

// One conversation: the messages in bubbles, newest at the bottom, older pages on request, and
// the composer for text and up to five images. Reloads the newest page on every "message.sent"
// of the conversation's realtime channel, and every 6 seconds while realtime has no connection.
class ChatThreadScreen : public ScreenPage {
    Q_OBJECT

public:
    static constexpr int kMaxPending = chat_screens::Composer::kMaxPending;
    static constexpr int kPageSize = 50;

    ChatThreadScreen(kit::ProviderContainer& container, std::shared_ptr<ChatRepository> repository,
                     qint64 conversationId, const QString& title, QColor accent,
                     const kit::PageContext& page, QWidget* parent = nullptr);
    ~ChatThreadScreen() override;

    QCoro::Task<> refresh();
    QCoro::Task<> loadOlder();
    // Sends the text and the files in the composer; on success clears what it sent, and keeps
    // what was typed or added while it was on its way.
    QCoro::Task<> send();
    QCoro::Task<> pickImage();
    void removePending(int index);

    // Newest first.
    const QList<ChatMessage>& messages() const { return messages_; }
    bool isLoaded() const { return loaded_; }
    bool hasOlder() const { return hasOlder_; }
    bool isSending() const { return composer_->isSending(); }
    const QList<UploadFile>& pendingFiles() const { return composer_->pendingFiles(); }

    chat_screens::ThreadView* listView() const { return list_; }
    chat_screens::MessageModel* model() const { return model_; }
    chat_screens::Composer* composer() const { return composer_; }
    QPlainTextEdit* textField() const { return composer_->field(); }
    QToolButton* sendButton() const { return composer_->sendButton(); }
    QToolButton* imageButton() const { return composer_->imageButton(); }
    QTimer* pollTimer() const { return poll_; }
    // The conversation's channel is subscribed, so the poll waits.
    bool isLive() const { return subscription_.isLive(); }

Q_SIGNALS:
    // A refresh, an older page or a send has ended (whatever its outcome).
    void settled();

private:
    static QCoro::Task<> doRefresh(QPointer<ChatThreadScreen> self,
                                   std::shared_ptr<ChatRepository> repository, qint64 id);
    static QCoro::Task<> doLoadOlder(QPointer<ChatThreadScreen> self,
                                     std::shared_ptr<ChatRepository> repository, qint64 id,
                                     qint64 before);
    static QCoro::Task<> doSend(QPointer<ChatThreadScreen> self,
                                std::shared_ptr<ChatRepository> repository, qint64 id, QString text,
                                QList<UploadFile> files);
    void showRows();
    void showRows(const QList<ChatMessage>& newestFirst, bool older);
    // The newest messages of a long thread shown while the rest of its first load arrives.
    void showNewest(const QList<ChatMessage>& newest);
    // The message the reader is on: the first one at the top of the view.
    QModelIndex readerRow() const;
    void present();

    QPointer<kit::ProviderContainer> container_;
    std::shared_ptr<ChatRepository> repository_;
    qint64 conversationId_;
    QColor accent_;
    QList<ChatMessage> messages_;
    bool loaded_ = false;
    bool hasOlder_ = false;
    bool loadingOlder_ = false;
    std::exception_ptr error_;
    std::shared_ptr<RealtimeClient> realtime_;
    RealtimeSubscription subscription_;
    QTimer* poll_;

    QStackedWidget* stack_;
    QWidget* spinner_;
    QWidget* errorHolder_;
    QWidget* empty_;
    chat_screens::ThreadView* list_;
    chat_screens::MessageModel* model_;
    chat_screens::Composer* composer_;
};

// The thread of one conversation on the facility's chat repository.
class FacilityChatPage : public QWidget {
    Q_OBJECT

public:
    FacilityChatPage(kit::ProviderContainer& container, qint64 facilityId, qint64 conversationId,
                     const QString& title, QColor accent, const kit::PageContext& page,
                     QWidget* parent = nullptr);

    ChatThreadScreen* screen() const { return screen_; }

private:
    ChatThreadScreen* screen_;
};

} // namespace zuvo
