#include "ui/src/support/support_screen.h"

#include "core/src/providers_screens.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/facility/tinted_box.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextOption>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace support_screen {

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
    return topic;
}

const kit::AsyncProvider<QList<Ticket>> ticketsProvider{
    [](kit::Ref& ref) { return ref.watch(accountRepositoryProvider)->supportTickets(); }};

} // namespace support_screen

using support_screen::Ticket;

namespace {

QWidget* emergencyCard(QWidget* parent) {
    QFrame* box = tintedBox(u"emergencyCard"_s, Colors::error, 0.08, 12, parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(14, 12, 14, 12);
    row->setSpacing(12);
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
        connect(chip, &QPushButton::clicked, this, [this, key = topic.key] { topic_ = key; });
    }
    column->addWidget(chipRow);

    column->addWidget(textLabel(u"اكتب المشكلة"_s, u"messageLabel"_s, body));
    message_ = new QPlainTextEdit(body);
    message_->setObjectName(u"supportMessage"_s);
    message_->setTabChangesFocus(true);
    // Right to left whatever the first letter typed; the plain-text layout needs the alignment
    // spelt out, or it starts the lines at the left.
    QTextOption paragraphs = message_->document()->defaultTextOption();
    paragraphs.setTextDirection(Qt::RightToLeft);
    paragraphs.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    message_->document()->setDefaultTextOption(paragraphs);
    const QFontMetrics metrics(message_->font());
    message_->setFixedHeight(4 * metrics.lineSpacing() +
                             2 * int(message_->document()->documentMargin()) +
                             2 * message_->frameWidth() + 4);
    column->addWidget(message_);
    counter_ = textLabel({}, u"messageCounter"_s, body, {.color = mutedColor(this)});
    column->addWidget(counter_, 0, Qt::AlignLeading);
    connect(message_, &QPlainTextEdit::textChanged, this, &SupportScreen::limitMessage);
    limitMessage();

    send_ = new BusyButton(
        u"إرسال"_s, [this] { return send(); }, std::nullopt, body);
    send_->setObjectName(u"sendButton"_s);
    send_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(send_);

    column->addWidget(new SectionTitle(u"رسايلي"_s, 0, body));
    column->addWidget(AsyncView<QList<Ticket>>::watching(
        container_, support_screen::ticketsProvider,
        [this](const QList<Ticket>& tickets) { return ticketList(tickets); }, body));
    column->addStretch();

    setBody(body);
}

void SupportScreen::limitMessage() {
    const QString text = message_->toPlainText();
    if (text.size() > kMessageMaxLength) {
        qsizetype keep = kMessageMaxLength;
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

QWidget* SupportScreen::ticketList(const QList<Ticket>& tickets) const {
    auto* list = new QWidget;
    list->setObjectName(u"ticketList"_s);
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    if (tickets.isEmpty())
        rows->addWidget(textLabel(u"لا توجد رسائل."_s, u"noTickets"_s, list));
    for (const Ticket& ticket : tickets) {
        QFrame* box = card(u"ticketCard"_s, list);
        auto* lines = new QVBoxLayout(box);
        lines->setContentsMargins(14, 12, 14, 12);
        lines->setSpacing(6);
        lines->addWidget(textLabel(support_screen::topicTitle(ticket.topic), u"ticketTopic"_s, box,
                                   {.weight = QFont::Bold}));
        lines->addWidget(textLabel(ticket.body, u"ticketBody"_s, box));
        if (ticket.reply)
            lines->addWidget(textLabel(u"الرد: "_s + *ticket.reply, u"ticketReply"_s, box,
                                       {.color = Colors::success}));
        else
            lines->addWidget(
                textLabel(u"بانتظار الرد"_s, u"ticketWaiting"_s, box, {.color = Colors::warning}));
        rows->addWidget(box);
    }
    return list;
}

QCoro::Task<> SupportScreen::send() {
    // The topic is asked for first, whatever the message.
    if (!topic_) {
        showInfo(this, u"اختر موضوع الرسالة أولًا."_s);
        co_return;
    }
    const QString body = message_->toPlainText().trimmed();
    if (body.size() < 10) {
        showInfo(this, u"اشرح المشكلة في سطر على الأقل."_s);
        co_return;
    }
    const QPointer<SupportScreen> self(this);
    const auto account = container_.read(accountRepositoryProvider);
    try {
        co_await account->sendSupportTicket(*topic_, body);
    } catch (...) {
        if (self)
            showError(this, std::current_exception());
        co_return;
    }
    // Gone meanwhile: nothing watches the list any more, and there is no field to clear.
    if (!self)
        co_return;
    message_->clear();
    container_.invalidate(support_screen::ticketsProvider);
    showInfo(this, u"وصلتنا رسالتك، وهيجيلك إشعار بالرد."_s);
}

} // namespace zuvo
