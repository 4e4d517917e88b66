/*
 * Sends a message to support under a chosen topic and lists the account's earlier tickets with
 * their replies. send() checks the topic and the text, passes them to the account repository and
 * then invalidates ticketsProvider; the view watching that provider hands the new list to
 * showTickets, which fills a TicketList painted by a delegate. ticketTexts alone turns a ticket
 * into words and a colour, so measuring, painting and the accessible text agree. limitMessage runs
 * on every change of the field and keeps the message within its maximum length.
 */
#include "ui/src/support/support_screen.h"

#include "core/src/providers_screens.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/facility/tinted_box.h"

#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextOption>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStyle>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace support_screen {

// The key is what gets sent and what names the chip, while the label is only shown. The order here
// is the order of the chips.
const QList<Topic>& topics() {
    static const QList<Topic> all = {
        {u"booking"_s, u"حجز"_s},    {u"order"_s, u"طلب"_s},
        {u"payment"_s, u"دفع"_s},    {u"technical"_s, u"مشكلة في التطبيق"_s},
        {u"complaint"_s, u"شكوى"_s}, {u"other"_s, u"شيء آخر"_s},
    };
    return all;
}

QString topicTitle(const QString& topic) {
    for (const Topic& each : topics())
        if (each.key == topic)
            return each.label;
    // A ticket whose topic is not in the list shows its raw key rather than an empty heading:
    // order becomes طلب, but an unlisted refund stays refund.
    return topic;
}

// send() invalidates this after a message has gone out, which is how the new ticket gets into the
// list while the page stays open.
const kit::AsyncProvider<QList<Ticket>> ticketsProvider{
    [](kit::Ref& ref) { return ref.watch(accountRepositoryProvider)->supportTickets(); }};

// The mere presence of a reply makes a ticket answered: its text follows the prefix in the success
// colour. Without one, the status is a fixed waiting line in the warning colour.
TicketTexts ticketTexts(const Ticket& ticket) {
    if (ticket.reply)
        return {topicTitle(ticket.topic), ticket.body, u"الرد: "_s + *ticket.reply,
                Colors::success};
    return {topicTitle(ticket.topic), ticket.body, u"بانتظار الرد"_s, Colors::warning};
}

namespace {

constexpr int kPaddingX = 14;
constexpr int kPaddingY = 12;
constexpr int kGap = 6;
// A message holds at most 2000 characters; a reply is cut after as many lines.
constexpr int kMaxLines = 60;

// Draws each ticket as a bold topic, the wrapped message and the wrapped status. cardHeight and
// paintCard must add up the same paddings, gaps and lines; a change to one alone cuts off text or
// leaves an empty strip.
class TicketDelegate : public RecordDelegate {
public:
    explicit TicketDelegate(TicketList* list)
        : RecordDelegate(list, Column{.maxWidth = 700, .margin = 0, .spacing = 8}), list_(list) {}

protected:
    int cardHeight(const QModelIndex& index, int width) const override {
        const TicketTexts texts = ticketTexts(list_->tickets()->record(index).ticket);
        const QFont font = list_->font();
        const int inner = width - 2 * kPaddingX;
        const int line = QFontMetrics(font).lineSpacing();
        const int bold = QFontMetrics(boldOf(font)).lineSpacing();
        // With a line height of 20 for both fonts, a message of three lines and a status of one,
        // this is 24 + 20 + 12 + 80 = 136. The two gaps are the one under the topic and the one
        // above the status.
        return 2 * kPaddingY + bold + 2 * kGap +
               line * int(linesOf(texts.body, font, inner).size() +
                          linesOf(texts.status, font, inner).size());
    }

    void paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                   const QStyleOptionViewItem& option) const override {
        const TicketTexts texts = ticketTexts(list_->tickets()->record(index).ticket);
        const Qt::LayoutDirection dir = list_->layoutDirection();
        const QFont font = list_->font();
        const QRect inner = card.adjusted(kPaddingX, kPaddingY, -kPaddingX, -kPaddingY);
        // Takes a top and a height in reading coordinates and mirrors the rectangle inside the
        // card when the list runs right to left.
        const auto place = [&](int top, int height) {
            return QStyle::visualRect(dir, card, QRect(inner.left(), top, inner.width(), height));
        };
        const QFont heading = boldOf(font);
        const int bold = QFontMetrics(heading).lineSpacing();
        const int line = QFontMetrics(font).lineSpacing();
        // y walks down the card by the same amounts cardHeight summed: the heading and a gap, the
        // message lines, a gap, then the status lines.
        int y = inner.top();
        painter->setFont(heading);
        painter->setPen(option.palette.color(QPalette::WindowText));
        drawLine(painter, place(y, bold), texts.topic, dir);
        y += bold + kGap;
        painter->setFont(font);
        for (const QString& each : linesOf(texts.body, font, inner.width())) {
            drawLine(painter, place(y, line), each, dir);
            y += line;
        }
        y += kGap;
        // Only the status changes the pen; the topic and the message share the palette's text
        // colour set at the top.
        painter->setPen(texts.statusColour);
        for (const QString& each : linesOf(texts.status, font, inner.width())) {
            drawLine(painter, place(y, line), each, dir);
            y += line;
        }
    }

private:
    static QFont boldOf(QFont font) {
        font.setWeight(QFont::Bold);
        return font;
    }
    // The wrapped lines of a text at a width, kept while the list shows: measuring and painting
    // take them again and again.
    const QStringList& linesOf(const QString& text, const QFont& font, int width) const {
        // The width is part of the key because the same text wraps differently after a resize. The
        // separator keeps the digits of the width apart from a text that begins with digits.
        const QString key = QString::number(width) + u'|' + text;
        auto found = lines_.constFind(key);
        if (found == lines_.cend()) {
            // Each ticket needs up to two entries per width, so old widths pile up as the window
            // is resized. With 10 tickets the cache is emptied once it holds more than 56 entries.
            // This happens before the insert, so the entry about to be returned is not lost. A
            // returned reference lasts until the next call that inserts, so callers finish with
            // one text before asking for another.
            if (lines_.size() > 4 * list_->tickets()->rowCount() + 16)
                lines_.clear();
            found = lines_.insert(key, RecordDelegate::linesOf(text, font, width, kMaxLines));
        }
        return *found;
    }

    TicketList* list_;
    // Mutable because measuring and painting are const and still fill the cache.
    mutable QHash<QString, QStringList> lines_;
};

} // namespace

// Records are identified by their place in the list, not by anything in the ticket. The accessible
// text joins the topic, message and status, as the card itself is only painted and has no labels
// to read out.
TicketList::TicketList(QWidget* parent)
    : RecordListView(parent),
      model_(new TicketModel({.id = [](const PlacedTicket& t) { return t.place; },
                              .display = [](const PlacedTicket& t) { return t.ticket.body; },
                              .accessible =
                                  [](const PlacedTicket& t) {
                                      const TicketTexts texts = ticketTexts(t.ticket);
                                      return texts.topic + u"، "_s + texts.body + u"، "_s +
                                             texts.status;
                                  }},
                             this)) {
    setObjectName(u"ticketList"_s);
    setModel(model_);
    setItemDelegate(new TicketDelegate(this));
    setFitsContents(true);
    setTappable(false);
    viewport()->setCursor(Qt::ArrowCursor);
}

void TicketList::setTickets(const QList<Ticket>& tickets) {
    QList<PlacedTicket> placed;
    placed.reserve(tickets.size());
    // The size before the append is the new ticket's place, so places run 0, 1, 2 and stay unique
    // even if two tickets are identical.
    for (const Ticket& ticket : tickets)
        placed.append({qint64(placed.size()), ticket});
    model_->setRecords(std::move(placed));
}

} // namespace support_screen

using support_screen::Ticket;

namespace {

QWidget* emergencyCard(QWidget* parent) {
    QFrame* box = tintedBox(u"emergencyCard"_s, Colors::error, 0.08, 12, parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
    // Aligned to the top so that the icon stays beside the first line when the texts take up more
    // height.
    row->addWidget(iconLabel(u"emergency"_s, Colors::error, 28, box), 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(4);
    lines->addWidget(textLabel(u"حالة طارئة؟ اتصل بالإسعاف 123"_s, u"emergencyLine"_s, box,
                               {.weight = QFont::DemiBold}));
    lines->addWidget(textLabel(u"الدعم هنا للتطبيق فقط، ولا يرد على الاستشارات الطبية."_s,
                               u"emergencyNote"_s, box));
    row->addLayout(lines, 1);
    return box;
}

} // namespace

SupportScreen::SupportScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                             QWidget* parent)
    : ScreenPage(u"الدعم والشكاوى"_s, page, Leading::Back, parent), container_(container) {
    setObjectName(u"supportScreen"_s);
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);

    column->addWidget(emergencyCard(body));

    auto* chipRow = new QWidget(body);
    chipRow->setObjectName(u"topicChips"_s);
    auto* flow = new FlowLayout(chipRow, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // Exclusive: choosing the chosen chip again keeps it, so a topic cannot be unchosen.
    chips_ = new QButtonGroup(this);
    chips_->setExclusive(true);
    for (const support_screen::Topic& topic : support_screen::topics()) {
        auto* chip = new QPushButton(topic.label, chipRow);
        chip->setObjectName(u"topic_"_s + topic.key);
        chip->setProperty("chip", true);
        chip->setCheckable(true);
        chip->setAutoDefault(false);
        chip->setCursor(Qt::PointingHandCursor);
        chips_->addButton(chip);
        flow->addWidget(chip);
        // The key is copied into the handler, since the loop variable does not outlast the
        // constructor's loop.
        connect(chip, &QPushButton::clicked, this, [this, key = topic.key] { topic_ = key; });
    }
    column->addWidget(chipRow);

    const QString messageLabel = u"اكتب المشكلة"_s;
    column->addWidget(textLabel(messageLabel, u"messageLabel"_s, body));
    message_ = new QPlainTextEdit(body);
    message_->setObjectName(u"supportMessage"_s);
    message_->setAccessibleName(messageLabel);
    // Tab moves on to the next control instead of typing a tab character, so the keyboard can
    // leave the field.
    message_->setTabChangesFocus(true);
    // Right to left whatever the first letter typed; the plain-text layout needs the alignment
    // spelt out, or it starts the lines at the left.
    QTextOption paragraphs = message_->document()->defaultTextOption();
    paragraphs.setTextDirection(Qt::RightToLeft);
    paragraphs.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    message_->document()->setDefaultTextOption(paragraphs);
    const QFontMetrics metrics(message_->font());
    // Room for four lines plus the document margin and the frame, each counted at top and bottom.
    // With a line of 20, a margin of 4 and a frame of 1 that is 80 + 8 + 2 + 4 = 94. Longer
    // messages scroll inside the field.
    message_->setFixedHeight(4 * metrics.lineSpacing() +
                             2 * int(message_->document()->documentMargin()) +
                             2 * message_->frameWidth() + 4);
    column->addWidget(message_);
    counter_ = textLabel({}, u"messageCounter"_s, body, {.color = mutedColor(this)});
    column->addWidget(counter_, 0, Qt::AlignLeading);
    connect(message_, &QPlainTextEdit::textChanged, this, &SupportScreen::limitMessage);
    // Called once by hand, as no textChanged has come yet and the counter would start out blank.
    limitMessage();

    send_ = new BusyButton(
        u"إرسال"_s, [this] { return send(); }, std::nullopt, body);
    send_->setObjectName(u"sendButton"_s);
    send_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(send_);

    column->addWidget(new SectionTitle(u"رسايلي"_s, 0, body));
    auto* tickets = AsyncView<QList<Ticket>>::watching(
        container_, support_screen::ticketsProvider,
        [this](const QList<Ticket>& tickets) { return ticketList(tickets); }, body);
    // Lets a new list go into the widgets ticketList has already built.
    tickets->setUpdater(&SupportScreen::showTickets);
    column->addWidget(tickets);
    column->addStretch();

    setBody(body);
}

// Cuts from the end of the text, wherever the new characters went in. Lengths are in UTF-16 units,
// so an emoji outside the basic plane counts as two in the limit and in the counter.
void SupportScreen::limitMessage() {
    const QString text = message_->toPlainText();
    if (text.size() > kMessageMaxLength) {
        qsizetype keep = kMessageMaxLength;
        // If the last unit kept is the first half of a surrogate pair, the cut would split the
        // character; keeping one unit less drops it whole.
        if (text.at(keep - 1).isHighSurrogate())
            --keep;
        QTextCursor cursor(message_->document());
        cursor.setPosition(int(keep));
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        return; // the removal comes back here through textChanged
    }
    counter_->setText(u"%1/%2"_s.arg(text.size()).arg(kMessageMaxLength));
}

// Builds both the empty line and the list, whatever there is to show, so that showTickets can
// later switch between them. It fills them through that same method, so a first showing and an
// update cannot differ.
QWidget* SupportScreen::ticketList(const QList<Ticket>& tickets) const {
    auto* shown = new QWidget;
    shown->setObjectName(u"tickets"_s);
    auto* rows = new QVBoxLayout(shown);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(textLabel(u"لا توجد رسائل."_s, u"noTickets"_s, shown));
    rows->addWidget(new support_screen::TicketList(shown));
    showTickets(shown, tickets);
    return shown;
}

// Finds its widgets by type and object name, so it needs no screen object. It returns false,
// having changed nothing, when given a null widget or one without both parts.
bool SupportScreen::showTickets(QWidget* shown, const QList<Ticket>& tickets) {
    auto* list = shown ? shown->findChild<support_screen::TicketList*>() : nullptr;
    auto* none = shown ? shown->findChild<QLabel*>(u"noTickets"_s) : nullptr;
    if (!list || !none)
        return false;
    none->setVisible(tickets.isEmpty());
    list->setVisible(!tickets.isEmpty());
    list->setTickets(tickets);
    return true;
}

QCoro::Task<> SupportScreen::send() {
    // The topic is asked for first, whatever the message.
    if (!topic_) {
        showInfo(this, u"اختر موضوع الرسالة أولًا."_s);
        co_return;
    }
    // The trimmed text is both what is measured and what is sent: seven letters followed by five
    // spaces count as seven and are turned down.
    const QString body = message_->toPlainText().trimmed();
    if (body.size() < 10) {
        showInfo(this, u"اشرح المشكلة في سطر على الأقل."_s);
        co_return;
    }
    // The coroutine works on a bare this, which the request can outlive, so after the await this
    // pointer is tested before any member is touched.
    const QPointer<SupportScreen> self(this);
    const auto account = container_.read(accountRepositoryProvider);
    try {
        co_await account->sendSupportTicket(*topic_, body);
    } catch (...) {
        // A failed send leaves the text and the topic as they were, so the user can try again
        // without retyping.
        if (self)
            showError(this, std::current_exception());
        co_return;
    }
    // Gone meanwhile: nothing watches the list any more, and there is no field to clear.
    if (!self)
        co_return;
    // Clearing fires textChanged, which sets the counter back to 0. The topic stays chosen for a
    // further message.
    message_->clear();
    container_.invalidate(support_screen::ticketsProvider);
    showInfo(this, u"وصلتنا رسالتك، وهيجيلك إشعار بالرد."_s);
}

} // namespace zuvo
