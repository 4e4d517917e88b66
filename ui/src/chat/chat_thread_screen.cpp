/*
 * Builds the page of one conversation and keeps its rows in step with the repository. messages_
 * holds the loaded messages newest first, and showRows() turns them round for the model, while
 * present() picks the page of the stack from error_, loaded_ and messages_. Refreshing, loading
 * older pages and sending each start in a thin method that hands a static coroutine a QPointer and
 * its own copies of what it needs, because the screen may be deleted during the wait. After each
 * wait the coroutine checks that pointer, and only then changes the fields, redraws and emits
 * settled().
 */
#include "ui/src/chat/chat_thread_screen.h"

#include "core/src/providers_chat.h"
#include "core/src/repositories/chat_repository.h"
#include "kit/async/detach.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"

#include <QtCore/QTimer>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace chat_screens {

// The closures tell the model how to read a message: its id, and the text to display. The row with
// the id kOlderRow is a made-up record that displays a fixed label, and a message without a body
// displays an empty string.
MessageModel* messageModel(QObject* parent) {
    return new MessageModel({.id = [](const ChatMessage& m) { return m.id; },
                             .display =
                                 [](const ChatMessage& m) {
                                     return m.id == kOlderRow ? u"رسائل أقدم"_s
                                                              : m.body.value_or(QString());
                                 }},
                            parent);
}

} // namespace chat_screens

using namespace chat_screens;

// The stack is created before its pages, since they take it as their parent; the order of the
// fields in the class decides this, not the order of this list.
ChatThreadScreen::ChatThreadScreen(kit::ProviderContainer& container,
                                   std::shared_ptr<ChatRepository> repository,
                                   qint64 conversationId, const QString& title, QColor accent,
                                   const kit::PageContext& page, QWidget* parent)
    : ScreenPage(title, page, Leading::BackOrHome, parent), container_(&container),
      repository_(std::move(repository)), conversationId_(conversationId), accent_(accent),
      poll_(new QTimer(this)), stack_(new QStackedWidget(this)), spinner_(new QWidget(stack_)),
      errorHolder_(new QWidget(stack_)),
      empty_(new EmptyState(u"waving_hand"_s, u"أرسل أول رسالة."_s, stack_)),
      list_(new ThreadView(container, stack_)), model_(messageModel(this)),
      composer_(new Composer(container, accent, this)) {
    setObjectName(u"chatThreadScreen"_s);
    auto* spinnerLayout = new QVBoxLayout(spinner_);
    spinnerLayout->addWidget(new Spinner(), 0, Qt::AlignCenter);
    // Left empty here: present() fetches this layout again through errorHolder_->layout() and
    // fills it when there is an error to show.
    new QVBoxLayout(errorHolder_);
    empty_->setObjectName(u"chatThreadEmpty"_s);
    // The model has to be set before setBubbles(), which connects to the signals of the list's
    // current model.
    list_->setModel(model_);
    list_->setBubbles(new BubbleDelegate(list_, accent_));
    // Activating a row does something only for the older-messages row; a message row is ignored.
    connect(list_, &RecordListView::recordActivated, this, [this](const QModelIndex& index) {
        if (index.isValid() && model_->record(index).id == kOlderRow)
            kit::detach(loadOlder());
    });
    for (QWidget* w : {spinner_, errorHolder_, empty_, static_cast<QWidget*>(list_)})
        stack_->addWidget(w);
    setBody(stack_);
    setBottomBar(composer_);
    connect(composer_, &Composer::sendAsked, this, [this] { kit::detach(send()); });
    connect(composer_, &Composer::picked, this, &ChatThreadScreen::settled);
    // Nothing is loaded and no error is set yet, so this shows the spinner.
    present();

    // In this order: the first load, the channel, the poll.
    kit::detach(refresh());
    realtime_ = container.read(realtimeProvider);
    // The channel's name ends in the conversation's id, so conversation 42 listens on
    // "conversation.42". An event only triggers a reload; its content is not read for the message
    // itself.
    subscription_ = realtime_->channel(u"conversation."_s + QString::number(conversationId_))
                        .listen(this, [this](const RealtimeEvent& event) {
                            if (event.event == u"message.sent"_s)
                                kit::detach(refresh());
                        });
    poll_->setObjectName(u"chatPollTimer"_s);
    poll_->setInterval(6000);
    // Until its channel is subscribed, no event can tell of a new message.
    connect(poll_, &QTimer::timeout, this, [this] {
        // Asked anew at each tick, so polling resumes by itself when the subscription drops and
        // pauses when it is live again.
        if (!subscription_.isLive())
            kit::detach(refresh());
    });
    poll_->start();
}

ChatThreadScreen::~ChatThreadScreen() {
    // Ended here, while the fields that the listener's refresh() reads still exist.
    subscription_.cancel();
}

void ChatThreadScreen::showRows() {
    showRows(messages_, hasOlder_);
}

// Turns the newest-first list into the top-to-bottom order of the view. Messages 9, 8, 7 with
// older set become the older row, 7, 8, 9. It leaves messages_ alone, so showNewest() can pass
// rows that are not stored.
void ChatThreadScreen::showRows(const QList<ChatMessage>& newestFirst, bool older) {
    QList<ChatMessage> rows;
    rows.reserve(newestFirst.size() + 1);
    if (older) {
        // A record with nothing but the marker id set; whoever reads rows from the model must tell
        // it from a real message by that id.
        ChatMessage row;
        row.id = kOlderRow;
        rows.append(row);
    }
    for (auto it = newestFirst.crbegin(); it != newestFirst.crend(); ++it)
        rows.append(*it);
    model_->setRecords(std::move(rows));
}

void ChatThreadScreen::showNewest(const QList<ChatMessage>& newest) {
    // Once the thread is loaded, these partial rows would replace fuller ones. An empty list
    // leaves the spinner in place.
    if (loaded_ || newest.isEmpty())
        return;
    // As the first load shows its rows, so that the view starts at the end: the list first.
    stack_->setCurrentWidget(list_);
    // The rows go to the model only, and loaded_ stays false, so present() is of no use here: it
    // would choose the spinner. No older row is offered until the whole answer tells whether one
    // is needed.
    showRows(newest, false);
}

QModelIndex ChatThreadScreen::readerRow() const {
    // Probes the middle of the viewport's top edge. When no row lies there the result is invalid,
    // and doLoadOlder() then holds no row.
    const QModelIndex top = list_->indexAt(QPoint(list_->viewport()->width() / 2, 0));
    if (!top.isValid())
        return {};
    // The row that asks for older messages is no message: the one under it is.
    if (model_->record(top).id == chat_screens::kOlderRow)
        return top.row() + 1 < model_->rowCount() ? model_->index(top.row() + 1) : QModelIndex();
    return top;
}

void ChatThreadScreen::present() {
    // An error takes the page only if the thread has never loaded. Later failures leave the
    // messages on show.
    if (error_ && !loaded_) {
        QLayout* layout = errorHolder_->layout();
        // takeAt() hands over the layout item but not its widget, so both are deleted. Without
        // this a second failure would add another ErrorRetry below the first.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        layout->addWidget(new ErrorRetry(errorMessage(error_), [this] { kit::detach(refresh()); }));
        stack_->setCurrentWidget(errorHolder_);
    } else if (!loaded_) {
        stack_->setCurrentWidget(spinner_);
    } else if (messages_.isEmpty()) {
        stack_->setCurrentWidget(empty_);
    } else {
        stack_->setCurrentWidget(list_);
    }
}

QCoro::Task<> ChatThreadScreen::refresh() {
    return doRefresh(this, repository_, conversationId_);
}

// The parameters are taken by value, so they live in the coroutine's own frame for as long as the
// request runs, even after the screen has gone.
QCoro::Task<> ChatThreadScreen::doRefresh(QPointer<ChatThreadScreen> self,
                                          std::shared_ptr<ChatRepository> repository, qint64 id) {
    if (!repository)
        co_return;
    std::optional<QList<ChatMessage>> page;
    std::exception_ptr failure;
    // Until the thread is first loaded, a long one shows its newest messages while the rest
    // arrives; what the whole answer gives then takes their place.
    std::function<void(QList<ChatMessage>)> newest;
    // For a thread already loaded the function stays empty, and the repository gets no callback to
    // show partial rows with.
    if (self && !self->loaded_)
        newest = [self](const QList<ChatMessage>& messages) {
            if (self)
                self->showNewest(messages);
        };
    try {
        page = co_await repository->messages(id, std::nullopt, std::move(newest));
    } catch (...) {
        failure = std::current_exception();
    }
    // Deleting the screen clears the pointer, and the answer is then dropped.
    if (!self)
        co_return;
    if (page) {
        // The newest page, then what was loaded before that is older than its oldest message.
        QList<ChatMessage> next = *page;
        if (!page->isEmpty()) {
            // Pages come newest first, so the last entry is the oldest. If the page covers ids 60
            // to 11 and messages_ holds 59 to 1, only 10 to 1 are appended: the overlap comes from
            // the new page, without duplicates.
            const qint64 oldest = page->last().id;
            for (const ChatMessage& m : std::as_const(self->messages_))
                if (m.id < oldest)
                    next.append(m);
        }
        self->messages_ = std::move(next);
        // Set by the first load only. A later refresh fetches the newest page again and says
        // nothing about the far end of the thread, which doLoadOlder() keeps track of.
        if (!self->loaded_)
            self->hasOlder_ = page->size() >= kPageSize;
        self->loaded_ = true;
        self->error_ = nullptr;
        // The list shows before its rows come in: showing a list lays its rows out at once, and
        // so their first layout goes in an event of its own.
        self->present();
        self->showRows();
    } else if (!self->loaded_) {
        // Reached only before the first success. Once loaded, a failed refresh changes nothing and
        // is not reported, and the next event or poll tries again.
        self->error_ = failure;
        self->present();
        self->showRows(); // none: no newest messages shown stay behind the error
    }
    Q_EMIT self->settled();
}

QCoro::Task<> ChatThreadScreen::loadOlder() {
    // A second press during a load, or a thread without messages to count back from, gets a task
    // that is already finished.
    if (loadingOlder_ || messages_.isEmpty())
        return []() -> QCoro::Task<> { co_return; }();
    // Set before the coroutine starts, so that a further call cannot ask for the same page twice.
    loadingOlder_ = true;
    // The last message is the oldest one held, and its id marks where the next page begins.
    return doLoadOlder(this, repository_, conversationId_, messages_.last().id);
}

QCoro::Task<> ChatThreadScreen::doLoadOlder(QPointer<ChatThreadScreen> self,
                                            std::shared_ptr<ChatRepository> repository, qint64 id,
                                            qint64 before) {
    std::optional<QList<ChatMessage>> page;
    std::exception_ptr failure;
    try {
        if (repository)
            page = co_await repository->messages(id, before);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared on success and failure alike; otherwise one failed load would block all later ones.
    self->loadingOlder_ = false;
    if (page) {
        // Older messages belong at the end of a newest-first list. A full page of 50 suggests that
        // more may follow, while 30 ends the thread. If exactly 50 were left, one more load
        // returns an empty page and removes the older row.
        self->messages_.append(*page);
        self->hasOlder_ = page->size() >= kPageSize;
        // The message the reader is on stays where it is; the older ones go in above it.
        if (const QModelIndex on = self->readerRow(); on.isValid())
            self->list_->holdRow(on);
        // The reader's row is looked up and held before this call, while its index still belongs
        // to the old records.
        self->showRows();
        self->present();
    } else if (failure) {
        showError(self, failure);
    }
    Q_EMIT self->settled();
}

QCoro::Task<> ChatThreadScreen::send() {
    // No value means that there is nothing to send now, and then endSend() is not called either.
    std::optional<Outgoing> outgoing = composer_->beginSend();
    if (!outgoing)
        return []() -> QCoro::Task<> { co_return; }();
    return doSend(this, repository_, conversationId_, std::move(outgoing->text),
                  std::move(outgoing->files));
}

QCoro::Task<> ChatThreadScreen::doSend(QPointer<ChatThreadScreen> self,
                                       std::shared_ptr<ChatRepository> repository, qint64 id,
                                       QString text, QList<UploadFile> files) {
    std::optional<ChatMessage> sent;
    std::exception_ptr failure;
    try {
        // Thrown inside the try, so that a missing repository takes the same path as a failed
        // request: the error is shown and the composer is released.
        if (!repository)
            throw std::runtime_error("no chat repository");
        sent = co_await repository->send(id, text, files);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (sent) {
        self->composer_->clearSent();
        // A "message.sent" event or a poll may have refreshed the thread during the wait and
        // brought this message in already. Adding it again would show it twice.
        const bool listed = std::any_of(self->messages_.cbegin(), self->messages_.cend(),
                                        [&](const ChatMessage& m) { return m.id == sent->id; });
        // The own message shows at the bottom at once: the list goes to its end first, and
        // keeps it as the row comes in.
        self->list_->scrollToBottom();
        if (!listed) {
            self->messages_.prepend(*sent);
            self->showRows();
            self->present();
        }
    } else {
        showError(self, failure);
    }
    // Runs after success and failure alike, to close what beginSend() opened.
    self->composer_->endSend();
    Q_EMIT self->settled();
}

QCoro::Task<> ChatThreadScreen::pickImage() {
    return composer_->pickImage();
}

void ChatThreadScreen::removePending(int index) {
    composer_->removePending(index);
}

// A facility id of zero or less gives the screen a null repository, so nothing loads and a send
// ends in an error message.
FacilityChatPage::FacilityChatPage(kit::ProviderContainer& container, qint64 facilityId,
                                   qint64 conversationId, const QString& title, QColor accent,
                                   const kit::PageContext& page, QWidget* parent)
    : QWidget(parent),
      screen_(new ChatThreadScreen(
          container,
          facilityId > 0 ? container.read(providerChatRepositoryProvider(facilityId)) : nullptr,
          conversationId, title, accent, page, this)) {
    setObjectName(u"facilityChatPage"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen_);
}

} // namespace zuvo
