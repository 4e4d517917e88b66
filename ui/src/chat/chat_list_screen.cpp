/*
 * Shows the conversations of one chat repository and keeps them fresh with a timer. Each load goes
 * through doLoad, which puts its answer into conversations_, error_ and the model, and then calls
 * present, which chooses the page of the stack from the first two alone. A load carries the
 * repository it started with, so setRepository can switch at any time and late answers are
 * dropped. The delegate paints the rows from the model's records, and FacilityChatTab wraps the
 * screen for one facility.
 */
#include "ui/src/chat/chat_list_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/providers_chat.h"
#include "core/src/repositories/chat_repository.h"
#include "kit/async/detach.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"

#include <QtCore/QTextBoundaryFinder>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace chat_screens {

namespace {

constexpr int kPadding = 16;
constexpr int kAvatar = 40;
constexpr int kGap = 12;
constexpr int kDot = 10;
constexpr int kTimeWidth = 110;

} // namespace

// Cuts at the first grapheme boundary and not after one QChar: an "e" followed by a combining
// accent gives both units, and an emoji stored as a surrogate pair is not split. If no boundary is
// found, one unit is taken.
QString firstCharacter(const QString& text) {
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return text.left(end > 0 ? end : 1);
}

QString conversationSubtitle(const Conversation& c) {
    if (c.lastBody && !c.lastBody->isEmpty())
        return *c.lastBody;
    // The time tells the two cases apart: a last message without text still has one, a
    // conversation without messages has none.
    return c.lastMessageAt ? u"مرفق"_s : u"ابدأ المحادثة"_s;
}

ConversationModel* conversationModel(QObject* parent) {
    return new ConversationModel({.id = [](const Conversation& c) { return c.id; },
                                  .display = [](const Conversation& c) { return c.name; },
                                  .accessible =
                                      [](const Conversation& c) {
                                          // Screen readers get the row as one sentence, in the
                                          // order name, subtitle and time; the time is left out
                                          // when there is no message.
                                          QString text = c.name + u"، "_s + conversationSubtitle(c);
                                          if (c.lastMessageAt)
                                              text += u"، "_s + Fmt::dateTime(*c.lastMessageAt);
                                          return text;
                                      }},
                                 parent);
}

ConversationDelegate::ConversationDelegate(RecordListView* view, QColor accent)
    : RecordDelegate(view, Column{.maxWidth = 700, .margin = 16, .spacing = 8}), accent_(accent) {}

// The fixed offsets in paintCard are made for this height: the title takes 14 to 38 and the
// subtitle 38 to 58 from the top, and the avatar leaves 16 above and below.
int ConversationDelegate::cardHeight(const QModelIndex&, int) const {
    return 72;
}

void ConversationDelegate::paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                                     const QStyleOptionViewItem& option) const {
    // The cast holds only while the view shows a ConversationModel directly; a proxy model in
    // between would break it.
    const auto* model = static_cast<const ConversationModel*>(index.model());
    const Conversation& c = model->record(index);
    const Qt::LayoutDirection dir = view()->layoutDirection();
    const QPalette& palette = option.palette;
    // All of the geometry below is written left to right. In a card from 0 to 699 the avatar spans
    // 16 to 55, and place moves it to 644 to 683 when the layout is right to left.
    const bool unread = c.hasUnread();
    // Rectangles laid out from the logical start, then mirrored for the direction.
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(dir, card, logical); };
    const QRect inner = card.adjusted(kPadding, 0, -kPadding, 0);

    painter->setRenderHint(QPainter::Antialiasing);
    const QRect avatar =
        place(QRect(inner.left(), card.center().y() - kAvatar / 2 + 1, kAvatar, kAvatar));
    QColor fill = accent_;
    fill.setAlphaF(0.15f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fill);
    painter->drawEllipse(avatar);
    painter->setPen(accent_);
    painter->setFont(sized(option.font, 18, QFont::Bold));
    painter->drawText(avatar, Qt::AlignCenter, firstCharacter(c.name));

    // In a card 700 wide that starts at 0, the text begins at 68 and is 493 wide, while the time
    // column takes 574 to 683. The column is kept free even when there is no time to show.
    const int textStart = inner.left() + kAvatar + kGap;
    const int textEnd = inner.right() - kTimeWidth - kGap;
    const QRect title = place(QRect(textStart, card.top() + 14, textEnd - textStart, 24));
    const QRect subtitle = place(QRect(textStart, card.top() + 38, textEnd - textStart, 20));
    painter->setPen(palette.color(QPalette::WindowText));
    painter->setFont(sized(option.font, 16, unread ? QFont::ExtraBold : QFont::DemiBold));
    // Names and messages keep the direction of their first strong letter.
    const auto own = [](const QString& text) { return QChar(0x2068) + text + QChar(0x2069); };
    drawLine(painter, title, own(c.name), dir);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    painter->setFont(sized(option.font, 14));
    drawLine(painter, subtitle, own(conversationSubtitle(c)), dir);

    // The time and the dot stand at the end side, aligned to it.
    const int endStart = inner.right() - kTimeWidth + 1;
    const QRect time = place(QRect(endStart, card.top() + 16, kTimeWidth, 18));
    painter->setPen(palette.color(QPalette::WindowText));
    painter->setFont(sized(option.font, 12));
    if (c.lastMessageAt) {
        // visualAlignment already turns the trailing side into left or right for dir;
        // AlignAbsolute keeps Qt from mirroring it again in a right-to-left paragraph.
        QTextOption end = paragraph(dir);
        end.setAlignment(QStyle::visualAlignment(dir, Qt::AlignTrailing | Qt::AlignVCenter) |
                         Qt::AlignAbsolute);
        painter->drawText(QRectF(time), Fmt::dateTime(*c.lastMessageAt), end);
    }
    if (unread) {
        // Placed from the mirrored time rectangle's bottom, which mirroring leaves unchanged, so
        // the dot stands at the same height with or without a time.
        const QRect dot = place(QRect(inner.right() - kDot + 1, time.bottom() + 5, kDot, kDot));
        painter->setPen(Qt::NoPen);
        painter->setBrush(accent_);
        painter->drawEllipse(dot);
    }
}

} // namespace chat_screens

ChatListScreen::ChatListScreen(std::shared_ptr<ChatRepository> repository, Open open,
                               const QString& title, QColor accent, const kit::PageContext& page,
                               QWidget* parent)
    : ScreenPage(title, page, Leading::None, parent), repository_(std::move(repository)),
      open_(std::move(open)), accent_(accent), timer_(new QTimer(this)),
      stack_(new QStackedWidget(this)), spinner_(new QWidget(stack_)),
      errorHolder_(new QWidget(stack_)), empty_(new BodyColumn(700, BodyColumn::Scrolling::Yes)),
      list_(new RecordListView(stack_)), model_(chat_screens::conversationModel(this)) {
    setObjectName(u"chatListScreen"_s);
    auto* spinnerLayout = new QVBoxLayout(spinner_);
    spinnerLayout->addWidget(new Spinner(), 0, Qt::AlignCenter);
    // Left empty here; present fills this layout when there is an error to show.
    new QVBoxLayout(errorHolder_);
    auto* column = static_cast<BodyColumn*>(empty_)->column();
    column->addSpacing(80);
    column->addWidget(new EmptyState(u"chat_bubble_outline"_s,
                                     u"لا توجد محادثات بعد.\nتظهر بعد أول حجز أو طلب."_s));
    column->addStretch();
    empty_->setObjectName(u"chatListEmpty"_s);
    list_->setObjectName(u"conversationList"_s);
    list_->setModel(model_);
    list_->setItemDelegate(new chat_screens::ConversationDelegate(list_, accent_));
    // The row is handed over as a whole Conversation, so the receiver needs no access to the
    // model.
    connect(list_, &RecordListView::recordActivated, this, [this](const QModelIndex& index) {
        // Only rows of the list on screen, which is the current repository's.
        if (open_ && index.isValid() && index.model() == model_)
            open_(model_->record(index));
    });
    for (QWidget* w : {spinner_, errorHolder_, empty_, static_cast<QWidget*>(list_)})
        stack_->addWidget(w);
    setBody(stack_);
    addRefresh([this] { return load(); });

    timer_->setObjectName(u"chatListTimer"_s);
    timer_->setInterval(20'000);
    // Quiet, so a failed reload in the background leaves the page on screen as it is.
    connect(timer_, &QTimer::timeout, this, [this] { kit::detach(load(true)); });
    // Shows the spinner before the first answer. Without a repository doLoad returns at once and
    // this page stays.
    present();
    kit::detach(load());
    timer_->start();
}

void ChatListScreen::setRepository(std::shared_ptr<ChatRepository> repository) {
    // Compared before the move, which empties the argument. Two repositories with an equal base()
    // count as the same source, so the list stays and only the object is replaced; a null on
    // either side counts as different.
    const bool same = repository_ && repository && repository_->base() == repository->base();
    repository_ = std::move(repository);
    if (same)
        return;
    // The list, the error and the rows go before present runs, so it can only choose the spinner,
    // and no old row is left to click while the new load runs.
    conversations_.reset();
    error_ = nullptr;
    model_->setRecords({});
    present();
    kit::detach(load());
}

// Passes the current repository along, so that doLoad can tell after its wait whether the screen
// has moved on to another one.
QCoro::Task<> ChatListScreen::load(bool quiet) {
    return doLoad(this, repository_, quiet);
}

QCoro::Task<> ChatListScreen::doLoad(QPointer<ChatListScreen> self,
                                     std::shared_ptr<ChatRepository> repository, bool quiet) {
    if (!repository)
        co_return;
    // Both outcomes are kept in locals, because the screen may be gone after the wait; members are
    // touched only once self and the repository are checked.
    std::optional<Paged<Conversation>> page;
    std::exception_ptr failure;
    try {
        page = co_await repository->conversations();
    } catch (...) {
        failure = std::current_exception();
    }
    // An answer for a repository the screen no longer shows is dropped.
    if (!self || self->repository_ != repository)
        co_return;
    if (page) {
        self->conversations_ = page->items;
        self->error_ = nullptr;
        self->model_->setRecords(*self->conversations_);
    } else if (!quiet) {
        // A list loaded earlier stays in place: present shows the error page only while there is
        // no list, so a failed refresh does not hide the conversations.
        self->error_ = failure;
    } else {
        co_return;
    }
    self->present();
}

// An absent list and an empty one differ: absent means nothing has loaded yet and gives the
// spinner or the error, empty means the server has no conversations.
void ChatListScreen::present() {
    if (error_ && !conversations_) {
        QLayout* layout = errorHolder_->layout();
        // The old error widget is replaced each time, since the message may have changed; takeAt
        // returns null once the layout is empty, which ends the loop.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // A retry is not quiet, so a new failure replaces the message. This page stays until the
        // answer arrives.
        layout->addWidget(new ErrorRetry(errorMessage(error_), [this] { kit::detach(load()); }));
        stack_->setCurrentWidget(errorHolder_);
    } else if (!conversations_) {
        stack_->setCurrentWidget(spinner_);
    } else if (conversations_->isEmpty()) {
        stack_->setCurrentWidget(empty_);
    } else {
        stack_->setCurrentWidget(list_);
    }
}

// The repository is read once, here, and the id is not kept; showing another facility takes
// setRepository on the screen or a new tab.
FacilityChatTab::FacilityChatTab(kit::ProviderContainer& container, qint64 facilityId,
                                 ChatListScreen::Open open, QColor accent,
                                 const kit::PageContext& page, QWidget* parent)
    : QWidget(parent),
      // No facility selected: nothing to load.
      screen_(new ChatListScreen(
          facilityId > 0 ? container.read(providerChatRepositoryProvider(facilityId)) : nullptr,
          std::move(open), u"المحادثات"_s, accent, page, this)) {
    setObjectName(u"facilityChatTab"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen_);
}

} // namespace zuvo
