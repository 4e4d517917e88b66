/*
 * Shows a facility's incoming patient payments by status as painted cards, and carries out
 * confirming, rejecting and refunding them. PaymentDelegate::parts() works out where everything on
 * a card stands, and painting, row actions and overlay widgets all take their rectangles from it.
 * A pressed button travels as a signal from PaymentList to startAction(), which runs confirm(),
 * reject() or refund() under the payment's key. Those ask the user first and then pass the request
 * to run(), which reports the outcome and invalidates the payment lists. The screen may be closed
 * during any wait, so the coroutines hold it by QPointer and test it again afterwards.
 */
#include "ui/src/money/payments_inbox_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/providers_money.h"
#include "core/src/theme/colors.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/money/money_screens.h"
#include "ui/src/provider_orders/auth_image.h"

#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <limits>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace payments_inbox {

namespace {

// Heights and distances in pixels, used by both parts() and cardHeight(). The literals beside them
// there (14 above and below the content, 2 under the headline, 10 above the buttons) are written
// out in both methods, so a change to one has to be made in the other.
constexpr int kPadding = 16;
constexpr int kHeadline = 26;
constexpr int kLine = 20;
constexpr int kButton = 40;
constexpr int kGap = 8;
// A rejection's reason is shown whole, in as many lines as it takes.
constexpr int kReasonLines = std::numeric_limits<int>::max();

// Takes the font by value, so the caller's font keeps its own size and weight.
QFont sized(QFont font, int pixels, QFont::Weight weight = QFont::Normal) {
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// The account is preferred; the label of the payment kind stands in when the payment carries no
// account.
QString kindOrAccount(const IncomingPayment& p) {
    if (p.account)
        return ltr(*p.account);
    return paymentKindLabel(p.kind);
}

QString referenceLine(const IncomingPayment& p) {
    return u"رقم العملية: "_s + ltr(p.reference.value_or(QString()));
}

QString reasonLine(const IncomingPayment& p) {
    return u"السبب: "_s + p.rejectReason.value_or(QString());
}

// The id is required because the request is addressed by it: confirm() and reject() dereference it
// without another test.
bool offersConfirm(const IncomingPayment& p) {
    return p.id && p.status == PaymentStatus::pending;
}

// A refund needs the right as well as a confirmed payment. Since the status differs from the one
// offersConfirm() wants, a card never shows both sets of buttons.
bool offersRefund(const IncomingPayment& p, bool canRefund) {
    return p.id && canRefund && p.status == PaymentStatus::confirmed;
}

// Text width plus 20 pixels on either side of the centred label: a text 50 wide gives a button 90
// wide. The font passed in has to be the one the button is painted with.
int rejectWidth(const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(u"لم يصل"_s) + 40;
}

int refundWidth(const QFont& font) {
    return QFontMetrics(font).horizontalAdvance(u"رجّعت المبلغ"_s) + 32;
}

int sum(std::initializer_list<int> heights) {
    int total = 0;
    for (const int h : heights)
        total += h;
    return total;
}

} // namespace

// Also serves as the model's display text and begins the accessible text, so a change here reaches
// more than the painted card. An unknown amount becomes a dash and is not shown as zero.
QString headlineOf(const IncomingPayment& p) {
    const QString amount = p.amount ? Fmt::money(*p.amount) : u"—"_s;
    return amount + u" · "_s + kindOrAccount(p);
}

QString payerLineOf(const IncomingPayment& p) {
    return (p.patient ? rtl(*p.patient) : QString()) + u" · "_s +
           (p.forOrder ? u"طلب"_s : u"حجز"_s) + u" رقم "_s + ltr(p.payableId);
}

PaymentDelegate::PaymentDelegate(PaymentList* list)
    : RecordDelegate(list, {700, 16, 12}), list_(list) {}

// Wraps the prefix together with the reason, in the size paintTexts() uses. Counting and painting
// both come through here, so the room reserved and the lines drawn agree as long as they pass the
// same width.
QStringList PaymentDelegate::reasonLines(const IncomingPayment& p, int width) const {
    if (!p.rejectReason)
        return {};
    return linesOf(reasonLine(p), sized(list_->font(), 14), width, kReasonLines);
}

// Returns 0 for a payment without a reason, which makes parts() leave the rectangle empty. The
// cache is keyed by the reason's text, so payments rejected with the same words share one entry.
int PaymentDelegate::reasonLineCount(const IncomingPayment& p, int width) const {
    if (!p.rejectReason)
        return 0;
    // Laying a reason out is the one costly part of a card's height: each text is laid out once
    // per width and font.
    if (width != reasonWidth_ || list_->font() != reasonFont_) {
        // The counts hold for one width and one font only, so a change of either drops them all.
        // Callers should pass the card's width less both paddings; alternating between two widths
        // would empty the cache each time.
        reasonCounts_.clear();
        reasonWidth_ = width;
        reasonFont_ = list_->font();
    }
    const auto found = reasonCounts_.constFind(*p.rejectReason);
    if (found != reasonCounts_.cend())
        return *found;
    const int lines = int(reasonLines(p, width).size());
    reasonCounts_.insert(*p.rejectReason, lines);
    return lines;
}

// Measuring text for every row would be wasteful, so the widths are kept until the list's font
// changes. The font stored for comparison is the list's own, not the 14 pixel one used for
// measuring.
const PaymentDelegate::ButtonWidths& PaymentDelegate::buttonWidths() const {
    if (!widths_ || list_->font() != widths_->font) {
        const QFont buttons = sized(list_->font(), 14, QFont::DemiBold);
        widths_ = ButtonWidths{list_->font(), rejectWidth(buttons), refundWidth(buttons)};
    }
    return *widths_;
}

// Walks down the card with y, adding a row only for what the payment has; a missing part keeps its
// null rectangle, which the callers read as "not there". Any change in the vertical steps must be
// repeated in cardHeight(), or the content will no longer fit its card.
CardParts PaymentDelegate::parts(const IncomingPayment& p, const QRect& card) const {
    CardParts parts;
    const Qt::LayoutDirection dir = list_->layoutDirection();
    // The rectangles are computed as if for left to right and mirrored inside the card for right
    // to left. In a card from x 0 and 700 wide, a part at x 16 and 120 wide lands at 700 - 16 -
    // 120 = 564.
    const auto place = [&](const QRect& logical) { return QStyle::visualRect(dir, card, logical); };
    const int start = card.left() + kPadding;
    const int width = card.width() - 2 * kPadding;
    int y = card.top() + 14;
    parts.headline = place({start, y, width, kHeadline});
    y += kHeadline + 2;
    parts.order = place({start, y, width, kLine});
    y += kLine;
    // The date's row is reserved even when the payment has no creation time, and cardHeight()
    // counts it the same way with its two fixed lines.
    parts.date = place({start, y, width, kLine});
    y += kLine;
    if (p.reference) {
        parts.reference = place({start, y, width, kLine});
        y += kLine;
    }
    if (p.refundDue) {
        parts.refundDue = place({start, y, width, kLine});
        y += kLine;
    }
    // Three lines of reason take 3 * 20 = 60 pixels; no lines leave the rectangle null and y where
    // it was.
    if (const int lines = reasonLineCount(p, width)) {
        parts.reason = place({start, y, width, lines * kLine});
        y += lines * kLine;
    }
    if (p.proofId) {
        y += kGap;
        parts.proof = place({start, y, PaymentDelegate::kProofSide, PaymentDelegate::kProofSide});
        y += PaymentDelegate::kProofSide;
    }
    if (offersConfirm(p)) {
        y += 10;
        const int reject = buttonWidths().reject;
        // Reject keeps its measured width and confirm takes the rest. In a card 400 wide the
        // content is 368; with a reject button of 90, confirm gets 368 - 8 - 90 = 270, and reject
        // starts 8 pixels after its end.
        parts.confirm = place({start, y, width - kGap - reject, kButton});
        parts.reject = place({start + width - reject, y, reject, kButton});
    } else if (offersRefund(p, list_->canRefund())) {
        y += 10;
        parts.refund = place({start, y, buttonWidths().refund, kButton});
    }
    return parts;
}

int PaymentDelegate::cardHeight(const QModelIndex& index, int width) const {
    // The heights of parts() without placing them: the layout asks this of every row.
    const IncomingPayment& p = list_->payments()->record(index);
    const bool buttons = offersConfirm(p) || offersRefund(p, list_->canRefund());
    // A pending payment with a proof but no reference, refund due or reason takes 14 + 28 + 40 +
    // 148 + 50 + 14 = 294 pixels; a reference would add 20. The padding is taken off the width
    // before counting lines, exactly as parts() does.
    return sum({14, kHeadline + 2, 2 * kLine, p.reference ? kLine : 0, p.refundDue ? kLine : 0,
                reasonLineCount(p, width - 2 * kPadding) * kLine,
                p.proofId ? kGap + PaymentDelegate::kProofSide : 0, buttons ? 10 + kButton : 0,
                14});
}

void PaymentDelegate::paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                                const QStyleOptionViewItem& option) const {
    const IncomingPayment& p = list_->payments()->record(index);
    // The geometry is computed once and handed to the painting helpers, which decide by empty
    // rectangles what to draw and so need not repeat the conditions of parts().
    const CardParts at = parts(p, card);
    paintTexts(painter, p, at, option);
    if (!at.proof.isEmpty())
        paintProofSquare(painter, at.proof);
    paintButtons(painter, p, at, option);
}

void PaymentDelegate::paintTexts(QPainter* painter, const IncomingPayment& p, const CardParts& at,
                                 const QStyleOptionViewItem& option) const {
    const Qt::LayoutDirection dir = list_->layoutDirection();
    const QPalette& palette = option.palette;
    const QColor muted = mutedColor(list_);
    painter->setFont(sized(option.font, 16, QFont::Bold));
    painter->setPen(palette.color(QPalette::WindowText));
    drawLine(painter, at.headline, headlineOf(p), dir);
    painter->setFont(sized(option.font, 14));
    drawLine(painter, at.order, payerLineOf(p), dir);
    painter->setFont(sized(option.font, 12));
    painter->setPen(muted);
    if (p.createdAt)
        drawLine(painter, at.date, Fmt::dateTime(p.createdAt->toLocalTime()), dir);
    painter->setPen(palette.color(QPalette::WindowText));
    painter->setFont(sized(option.font, 14));
    if (!at.reference.isEmpty())
        drawLine(painter, at.reference, referenceLine(p), dir);
    // Saved and restored around the bold red line, so that the reason below is drawn again in the
    // normal font and text colour.
    if (!at.refundDue.isEmpty()) {
        painter->save();
        painter->setFont(sized(option.font, 14, QFont::Bold));
        painter->setPen(Colors::error);
        drawLine(painter, at.refundDue, u"أُلغي الحجز أو الطلب: هذا المبلغ مستحق للمريض"_s, dir);
        painter->restore();
    }
    if (!at.reason.isEmpty()) {
        // The rectangle's width is the one the lines were counted at, so this wrapping fills
        // exactly the height reserved. Each line then gets its own strip of kLine pixels.
        const QStringList lines = reasonLines(p, at.reason.width());
        for (qsizetype i = 0; i < lines.size(); ++i)
            drawLine(
                painter,
                QRect(at.reason.left(), at.reason.top() + int(i) * kLine, at.reason.width(), kLine),
                lines[i], dir);
    }
}

void PaymentDelegate::paintProofSquare(QPainter* painter, const QRect& proof) const {
    // Stands until the image is put over it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor grey = mutedColor(list_);
    grey.setAlphaF(0.16f);
    painter->setPen(Qt::NoPen);
    painter->setBrush(grey);
    painter->drawRoundedRect(proof, 8, 8);
    painter->restore();
}

// Draws the buttons of the payment's status, faded to 38 % while its action runs. This is
// appearance only; presses are held back by the row actions and by startAction().
void PaymentDelegate::paintButtons(QPainter* painter, const IncomingPayment& p, const CardParts& at,
                                   const QStyleOptionViewItem& option) const {
    const QPalette& palette = option.palette;
    const QColor muted = mutedColor(list_);
    const bool busy = list_->isBusy(p);
    const QFont buttonFont = sized(option.font, 14, QFont::DemiBold);
    painter->setFont(buttonFont);
    painter->setRenderHint(QPainter::Antialiasing);
    const qreal radius = kButton / 2.0;
    if (!at.confirm.isEmpty()) {
        QColor fill = palette.color(QPalette::Highlight);
        if (busy)
            fill.setAlphaF(0.38f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(QRectF(at.confirm), radius, radius);
        painter->setPen(palette.color(QPalette::HighlightedText));
        painter->drawText(at.confirm, Qt::AlignCenter, u"تأكيد الاستلام"_s);
    }
    if (!at.reject.isEmpty()) {
        QColor red = Colors::error;
        if (busy)
            red.setAlphaF(0.38f);
        painter->setPen(QPen(busy ? red : muted, 1));
        painter->setBrush(Qt::NoBrush);
        // A 1 pixel pen is centred on the outline, so the shape is drawn half a pixel inward to
        // keep the whole stroke within the button's rectangle.
        painter->drawRoundedRect(QRectF(at.reject).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter->setPen(red);
        painter->drawText(at.reject, Qt::AlignCenter, u"لم يصل"_s);
    }
    if (!at.refund.isEmpty()) {
        QColor text = palette.color(QPalette::Highlight);
        if (busy)
            text.setAlphaF(0.38f);
        painter->setPen(text);
        painter->drawText(at.refund, Qt::AlignCenter, u"رجّعت المبلغ"_s);
    }
}

// Builds the model and delegate, then registers the three painted buttons as row actions, since no
// real button widgets exist on the cards. The parent is the list for both objects it creates, and
// the lambdas capture it.
PaymentList::PaymentList(kit::ProviderContainer& container, bool canRefund, QWidget* parent)
    : RecordListView(parent), container_(&container),
      model_(new PaymentModel(
          {.id = [](const IncomingPayment& p) { return p.id.value_or(-1); },
           .display = [](const IncomingPayment& p) { return headlineOf(p); },
           .accessible =
               [](const IncomingPayment& p) { return headlineOf(p) + u"، "_s + payerLineOf(p); }},
          this)),
      canRefund_(canRefund) {
    setObjectName(u"paymentsList"_s);
    setTappable(false);
    setModel(model_);
    delegate_ = new PaymentDelegate(this);
    setItemDelegate(delegate_);
    // One row for each button: its object name, its label, the member of CardParts that holds its
    // place, and the signal it sends. The labels repeat the texts painted in paintButtons(), so
    // the two have to be changed together.
    struct Button {
        const char* name;
        QString label;
        QRect CardParts::*rect;
        void (PaymentList::*pressed)(const IncomingPayment&);
    };
    const Button buttons[] = {
        {"confirmAction", u"تأكيد الاستلام"_s, &CardParts::confirm, &PaymentList::confirmPressed},
        {"rejectAction", u"لم يصل"_s, &CardParts::reject, &PaymentList::rejectPressed},
        {"refundAction", u"رجّعت المبلغ"_s, &CardParts::refund, &PaymentList::refundPressed},
    };
    for (const Button& b : buttons) {
        // Each action is registered once for the whole list and looks up the row when asked. Where
        // a card does not offer the button, its rectangle is empty.
        addRowAction(
            {.objectName = QString::fromLatin1(b.name),
             .rect = [this,
                      rect = b.rect](const QModelIndex& index) { return partsOf(index).*rect; },
             .name = [label = b.label](const QModelIndex&) { return label; },
             .trigger =
                 [this, pressed = b.pressed](const QModelIndex& index) {
                     // Copied, not referenced, because a receiver of the signal may replace the
                     // model's records while the payment is still in use.
                     const IncomingPayment p = model_->record(index);
                     if (!isBusy(p))
                         Q_EMIT(this->*pressed)(p);
                 },
             .enabled =
                 [this](const QModelIndex& index) { return !isBusy(model_->record(index)); }});
    }
    // Any change of rows can move cards or alter their parts, so the overlays have to be matched
    // to the records again.
    connect(model_, &QAbstractItemModel::modelReset, this, &PaymentList::schedulePlacing);
    connect(model_, &QAbstractItemModel::rowsInserted, this, &PaymentList::schedulePlacing);
    connect(model_, &QAbstractItemModel::rowsRemoved, this, &PaymentList::schedulePlacing);
    connect(model_, &QAbstractItemModel::dataChanged, this, &PaymentList::schedulePlacing);
}

// Goes through the delegate's own parts(), so press areas and overlays fall on what was painted.
// An invalid index gives empty rectangles.
CardParts PaymentList::partsOf(const QModelIndex& index) const {
    if (!index.isValid())
        return {};
    return delegate_->parts(model_->record(index), delegate_->cardRect(visualRect(index), index));
}

void PaymentList::updateGeometries() {
    RecordListView::updateGeometries();
    schedulePlacing();
}

// Placed at once and not through the timer, so the images and labels do not trail behind the
// painted cards while scrolling.
void PaymentList::scrollContentsBy(int dx, int dy) {
    RecordListView::scrollContentsBy(dx, dy);
    placeOverlays();
}

// Gathers a burst of changes into one placing: the flag drops further requests until the zero
// timer fires, after the current event is done. With the list as the timer's context, nothing runs
// once the list is destroyed.
void PaymentList::schedulePlacing() {
    if (placing_)
        return;
    placing_ = true;
    QTimer::singleShot(0, this, [this] {
        placing_ = false;
        placeOverlays();
    });
}

// Matches the overlay widgets to the cards in view. Widgets still needed are moved from the old
// hashes to the new ones, and what remains in the old ones has scrolled away or lost its payment
// and is deleted. With no rows the loop is skipped, so every overlay goes.
void PaymentList::placeOverlays() {
    if (!container_ || container_->isDisposed())
        return;
    QHash<qint64, QPointer<AuthImage>> keptProofs;
    QHash<qint64, QPointer<QLabel>> keptReferences;
    const QRect shown = viewport()->rect();
    // Starts from the card at the top edge to avoid walking the whole list. That point can also
    // fall between cards, and then the search begins at row 0 and skips what lies above the view.
    QModelIndex index = indexAt({shown.center().x(), shown.top()});
    if (!index.isValid() && model_->rowCount() > 0)
        index = model_->index(0, 0);
    for (int row = index.row(); index.isValid() && row < model_->rowCount(); ++row) {
        const QModelIndex at = model_->index(row, 0);
        const QRect rect = visualRect(at);
        if (rect.top() > shown.bottom())
            break;
        if (rect.bottom() < shown.top())
            continue;
        const IncomingPayment& p = model_->record(at);
        // Payments without an id get a negative key from their row, -1 for row 0 and -4 for row 3,
        // so they do not share one overlay.
        const qint64 key = p.id.value_or(-1 - row);
        const CardParts parts = partsOf(at);
        if (p.proofId) {
            QPointer<AuthImage> image = proofs_.take(key);
            // The same payment may come back from a reload with another proof. The last segment of
            // the image's address is compared with the proof's id, and a widget showing the old
            // proof is replaced.
            if (image && image->url().path().section(u'/', -1) != QString::number(*p.proofId)) {
                delete image.data();
                image = nullptr;
            }
            if (!image)
                image =
                    new AuthImage(*container_, *p.proofId, PaymentDelegate::kProofSide, viewport());
            image->setGeometry(parts.proof);
            image->show();
            keptProofs.insert(key, image);
        }
        if (p.reference) {
            QPointer<QLabel> label = references_.take(key);
            if (!label) {
                label = textLabel({}, u"paymentReference"_s, viewport(),
                                  {14, QFont::Normal, {}, false});
                label->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                               Qt::TextSelectableByKeyboard);
                // The delegate paints the same reference underneath; an opaque background keeps
                // the two texts from showing through each other.
                label->setAutoFillBackground(true);
                label->setBackgroundRole(QPalette::Base);
            }
            // Set on reused labels too, since a reload may have changed the reference under the
            // same id.
            label->setText(u"رقم العملية: "_s + ltr(*p.reference));
            label->setGeometry(parts.reference);
            label->show();
            keptReferences.insert(key, label);
        }
    }
    for (const QPointer<AuthImage>& gone : std::as_const(proofs_))
        delete gone.data();
    proofs_ = std::move(keptProofs);
    for (const QPointer<QLabel>& gone : std::as_const(references_))
        delete gone.data();
    references_ = std::move(keptReferences);
}

} // namespace payments_inbox

using money_screens::paymentsProvider;
using payments_inbox::PaymentList;

// Builds the chips and the view first and calls setFilter() last, because that call checks the
// chips and starts the watch on view_.
PaymentsInboxScreen::PaymentsInboxScreen(kit::ProviderContainer& container, qint64 facilityId,
                                         bool canRefund, const kit::PageContext& page,
                                         QWidget* parent)
    : ScreenPage(u"المدفوعات الواردة"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId), canRefund_(canRefund), scope_(kit::ActionScope::ofOwner(this)) {
    setObjectName(u"paymentsInboxScreen"_s);
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::No);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    auto* chips = new QWidget(body);
    chips->setObjectName(u"statusChips"_s);
    auto* flow = new FlowLayout(chips, 8);
    flow->setContentsMargins(16, 0, 16, 0);
    for (const PaymentStatus status : kPaymentFilters) {
        const QString key = paymentStatusWire(status);
        QPushButton* c = chip(paymentStatusLabel(status), u"check"_s, ChipIcon::WhenSelected,
                              u"statusChip-"_s + key, chips);
        // Every tap sets the filter, also on the chip already chosen.
        connect(c, &QPushButton::clicked, this, [this, key] { setFilter(key); });
        flow->addWidget(c);
        chips_.append(c);
    }
    column->addWidget(chips);
    view_ = new AsyncView<QList<IncomingPayment>>(
        [this](const QList<IncomingPayment>& payments) { return buildData(payments); }, {}, body);
    view_->setUpdater([this](QWidget* shown, const QList<IncomingPayment>& payments) {
        return updateData(shown, payments);
    });
    column->addWidget(view_, 1);
    setBody(body);
    const QPointer<PaymentsInboxScreen> self(this);
    addRefresh([self] { return reloadShown(self); });
    // When an action ends its payment is no longer busy, so the buttons are repainted and their
    // enabled state is read again. startAction() does the same at the beginning.
    connect(scope_, &kit::ActionScope::finished, this, [this] {
        if (list_) {
            list_->viewport()->update();
            list_->updateRowActions();
        }
    });
    setFilter(filter_);
}

void PaymentsInboxScreen::setFilter(const QString& status) {
    filter_ = status;
    // A checkable button toggles itself when clicked, so a tap on the chosen chip would leave it
    // unchecked. Setting every chip from the filter restores it and clears the previous one.
    for (QPushButton* c : std::as_const(chips_))
        c->setChecked(c->objectName() == u"statusChip-"_s + status);
    view_->watch(container_, paymentsProvider({facilityId_, status}));
    // The retry reloads every status, as a change does.
    const QPointer<kit::ProviderContainer> owner(&container_);
    view_->setRetry([owner] {
        if (owner && !owner->isDisposed())
            owner->invalidate(paymentsProvider);
    });
}

// An empty list gets a centred text instead of a PaymentList. For the rest, the busy test and the
// signals are connected before the records go in.
QWidget* PaymentsInboxScreen::buildData(const QList<IncomingPayment>& payments) {
    if (payments.isEmpty()) {
        auto* empty = new QWidget;
        auto* layout = new QVBoxLayout(empty);
        QLabel* text = textLabel(u"لا توجد مدفوعات هنا."_s, u"paymentsEmpty"_s, empty,
                                 {0, QFont::Normal, mutedColor(empty)});
        text->setAlignment(Qt::AlignCenter);
        layout->addStretch(1);
        layout->addWidget(text);
        layout->addStretch(1);
        return empty;
    }
    auto* list = new PaymentList(container_, canRefund_);
    const QPointer<PaymentsInboxScreen> self(this);
    list->setBusy(
        [self](const IncomingPayment& p) { return self && self->scope_->running(keyOf(p)); });
    connect(list, &PaymentList::confirmPressed, this,
            [this](const IncomingPayment& p) { startAction(u"confirm"_s, p); });
    connect(list, &PaymentList::rejectPressed, this,
            [this](const IncomingPayment& p) { startAction(u"reject"_s, p); });
    connect(list, &PaymentList::refundPressed, this,
            [this](const IncomingPayment& p) { startAction(u"refund"_s, p); });
    list->payments()->setRecords(payments);
    // Held by QPointer, so it becomes null by itself when the list is deleted, for instance after
    // a switch to an empty status.
    list_ = list;
    return list;
}

// Puts new records into the list already shown, which keeps the widget and the overlays that still
// fit. Returns false when the empty text is on show or has to be, as those cases need a different
// widget.
bool PaymentsInboxScreen::updateData(QWidget* shown, const QList<IncomingPayment>& payments) {
    auto* list = qobject_cast<PaymentList*>(shown);
    if (!list || payments.isEmpty())
        return false;
    list->payments()->setRecords(payments);
    return true;
}

// One key covers all three verbs, so payment 42 runs under "payment:42" and cannot be confirmed
// while its rejection is under way.
QString PaymentsInboxScreen::keyOf(const IncomingPayment& payment) {
    return u"payment:"_s + QString::number(payment.id.value_or(-1));
}

// The task under the key includes the question to the user, so the payment counts as busy while
// its dialog is open. Any verb other than confirm and reject ends in refund().
void PaymentsInboxScreen::startAction(const QString& verb, const IncomingPayment& payment) {
    if (!payment.id || scope_->running(keyOf(payment)))
        return;
    const QPointer<PaymentsInboxScreen> self(this);
    // The lambda is not a coroutine itself: it passes its captures by value to one, whose frame
    // then keeps its own copies.
    kit::detach(scope_->run(keyOf(payment), [self, verb, payment]() -> QCoro::Task<> {
        if (verb == u"confirm"_s)
            return confirm(self, payment);
        if (verb == u"reject"_s)
            return reject(self, payment);
        return refund(self, payment);
    }));
    if (list_) {
        list_->viewport()->update();
        list_->updateRowActions();
    }
}

// Named locals throughout: GCC 12 destroys temporaries of a co_await expression twice.
QCoro::Task<> PaymentsInboxScreen::confirm(QPointer<PaymentsInboxScreen> self,
                                           IncomingPayment payment) {
    const QString amount = payment.amount ? Fmt::money(*payment.amount) : u"—"_s;
    const QString title = u"استلمت "_s + amount + u"؟"_s;
    QCoro::Task<bool> asking = confirmDialog(
        self, u"تأكد من وصول المبلغ إلى حسابك فعلًا قبل التأكيد. صورة التحويل وحدها لا تكفي."_s,
        u"أيوه، وصل"_s, title, true);
    const bool yes = co_await std::move(asking);
    // The dialog may have outlived the screen, so self is tested before container_ is touched,
    // even after a yes.
    if (!yes || !self)
        co_return;
    const auto money = self->container_.read(facilityMoneyProvider(self->facilityId_));
    QCoro::Task<> step = run(self, money->confirm(*payment.id), u"تأكد الاستلام وأُبلغ المريض."_s);
    co_await std::move(step);
}

// Like confirm(), but the answer has three outcomes: no value means the question was dismissed and
// nothing is sent, an empty text rejects without a reason, and any other text goes along as the
// reason.
QCoro::Task<> PaymentsInboxScreen::reject(QPointer<PaymentsInboxScreen> self,
                                          IncomingPayment payment) {
    QCoro::Task<std::optional<QString>> asking =
        askForReason(self, u"رفض"_s, u"السبب (يصل إلى المريض)"_s, u"المبلغ لم يصل"_s, false);
    const std::optional<QString> reason = co_await std::move(asking);
    if (!reason || !self)
        co_return;
    // Sent exactly as typed; nothing typed sends no reason.
    const std::optional<QString> given = reason->isEmpty() ? std::nullopt : reason;
    const auto money = self->container_.read(facilityMoneyProvider(self->facilityId_));
    QCoro::Task<> step =
        run(self, money->reject(*payment.id, given), u"رُفضت الدفعة وأُبلغ المريض."_s);
    co_await std::move(step);
}

// Only records a refund that was made outside the app, as the question tells the user; otherwise
// it follows the steps of confirm().
QCoro::Task<> PaymentsInboxScreen::refund(QPointer<PaymentsInboxScreen> self,
                                          IncomingPayment payment) {
    QCoro::Task<bool> asking =
        confirmDialog(self, u"سجّلها بعد إرجاع المبلغ فعلًا. التطبيق لا يحوِّل الأموال."_s, u"اترّد"_s,
                      u"رجّعت المبلغ للمريض؟"_s, true);
    const bool yes = co_await std::move(asking);
    if (!yes || !self)
        co_return;
    const auto money = self->container_.read(facilityMoneyProvider(self->facilityId_));
    QCoro::Task<> step = run(self, money->refund(*payment.id), u"سُجِّل الاسترداد."_s);
    co_await std::move(step);
}

QCoro::Task<> PaymentsInboxScreen::reloadShown(QPointer<PaymentsInboxScreen> self) {
    if (!self)
        co_return;
    // Ends when the status shown has its new list.
    const money_screens::PaymentsKey key{self->facilityId_, self->filter_};
    QCoro::Task<QList<IncomingPayment>> reload = self->container_.refresh(paymentsProvider(key));
    co_await std::move(reload);
}

// Dereferences self at once, so callers must have tested it with no wait in between. A failure is
// shown and not thrown on, so the task ends normally either way.
QCoro::Task<> PaymentsInboxScreen::run(QPointer<PaymentsInboxScreen> self, QCoro::Task<Json> action,
                                       QString success) {
    // Taken before the wait, because self may be gone afterwards while the reload is still due.
    const QPointer<kit::ProviderContainer> container(&self->container_);
    std::exception_ptr failure;
    try {
        co_await std::move(action);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        if (failure)
            showError(self, failure);
        else
            showInfo(self, success);
    }
    // Done after a failure too, and with the screen closed: the payment may have changed all the
    // same, and other views can be watching these lists.
    if (container && !container->isDisposed())
        container->invalidate(paymentsProvider);
}

} // namespace zuvo
