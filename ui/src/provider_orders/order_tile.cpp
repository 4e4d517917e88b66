/*
 * Shows orders as painted cards in a list, without a widget for each card. OrderTile turns an
 * order and a moment into ready texts and colours, the delegate measures and paints a card from
 * them, and OrderTileList joins the model, the delegate and the router. Heights are cached by
 * order id, so the list tells the delegate to forget an id when its row changes. Measuring and
 * painting are separate code that must add up the same blocks and gaps; a change to one needs the
 * same change in the other.
 */
#include "ui/src/provider_orders/order_tile.h"

#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "core/src/theme/zuvo_theme.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "ui/src/common/countdown_text.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/provider_orders/order_status.h"
#include "ui/src/provider_orders/order_wording.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QTextOption>
#include <QtWidgets/QStyle>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace {

// The card's padding (start and end, top, bottom) and the space between its blocks.
constexpr int kPadding = 15;
constexpr int kPaddingTop = 15;
constexpr int kPaddingBottom = 16;
constexpr int kGap = 8;
constexpr int kWayIcon = 18;
constexpr int kScheduleIcon = 16;

// These conditions match the two countdown branches of the OrderTile constructor. cardHeight
// reserves the deadline line by this test, so if the two drift apart a card gets an empty strip or
// a line with no room.
bool hasCountdown(const Order& order) {
    return (order.status == OrderStatus::pending && order.respondBy) ||
           (order.status == OrderStatus::quoted && order.quoteExpiresAt);
}

QString patientName(const Order& order) {
    const bool named = order.patient && !order.patient->name.isEmpty();
    return named ? order.patient->name : u"مريض"_s;
}

int heightOf(const QFont& font) {
    return QFontMetrics(font).height();
}

} // namespace

// Takes everything that is drawn from one order at the moment now. Parts that do not apply stay
// empty strings, which the painting steps and accessibleText skip. The widget look serves only to
// find the muted colour.
OrderTile::OrderTile(const Order& order, const QDateTime& now, const QWidget* look) {
    const OrderWording wording = OrderWording::of(order.type);
    const bool radiology = order.type == FacilityType::radiology;
    const bool lab = radiology || order.type == FacilityType::lab;

    patient = patientName(order);
    patientSummary = order.patient ? order.patient->summary() : QString();
    meta = ltr(order.code);
    if (order.createdAt)
        meta += u" · "_s + Fmt::dateTime(*order.createdAt);
    metaColor = mutedColor(look);
    status = Fmt::orderStatus(order.status, order.fulfilment, lab, radiology);
    statusColor = orderStatusColor(order.status);
    summary = wording.summary(order);

    const Fulfilment& method = order.fulfilment;
    wayIcon = method == Fulfilment::pickup || method == Fulfilment::branchVisit
                  ? u"storefront"_s
                  : u"local_shipping"_s;
    wayColor = wording.accent();
    way = Fmt::fulfilment(method, radiology);
    // Only visits show an appointment; a pickup order with a scheduled time shows none.
    if ((method == Fulfilment::homeVisit || method == Fulfilment::branchVisit) &&
        order.scheduledFor)
        schedule = Fmt::dateTime(*order.scheduledFor);
    scheduleColor = Colors::accent;
    if (order.total && !order.isFinal())
        total = Fmt::money(*order.total);

    // At most one deadline applies: the time to answer while pending, the life of the offer once
    // quoted. The text is worked out against now, so a card has to be painted again for it to move
    // on.
    if (order.status == OrderStatus::pending && order.respondBy) {
        countdown = CountdownText::textAt(*order.respondBy, now, u"مهلة التسعير:"_s,
                                          u"انتهت المهلة، سيُلغى تلقائيًا"_s);
        countdownColor = Colors::warning;
    } else if (order.status == OrderStatus::quoted && order.quoteExpiresAt) {
        countdown =
            CountdownText::textAt(*order.quoteExpiresAt, now, u"العرض صالح لـ"_s, u"العرض انتهى"_s);
        countdownColor = orderStatusColor(order.status);
    }
    outlined = order.status == OrderStatus::pending;
}

// The patient and the status come first and are always included; the rest follow in a fixed order,
// with empty parts left out so that no separators pile up.
QString OrderTile::accessibleText() const {
    QStringList parts{patient, status};
    for (const QString& part : {patientSummary, meta, summary, way, schedule, total, countdown})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(u"، "_s);
}

// The fonts derived from the view's font, with their heights measured once rather than for each
// card.
struct OrderTileDelegate::Fonts {
    explicit Fonts(const QFont& font) : base(font), bold(font), small(font), strong(font) {
        bold.setWeight(QFont::Bold);
        small.setPixelSize(12);
        strong.setWeight(QFont::DemiBold);
        chip = small;
        chip.setWeight(QFont::DemiBold);
        baseHeight = heightOf(base);
        boldHeight = heightOf(bold);
        smallHeight = heightOf(small);
        strongHeight = heightOf(strong);
        chipHeight = heightOf(chip);
        lineSpacing = QFontMetrics(base).lineSpacing();
        // The row must hold the icon as well as the text: with text heights of 15 and 16 it is 18
        // high, with 17 and 20 it is 20.
        rowHeight = std::max({kWayIcon, baseHeight, strongHeight});
    }
    QFont base, bold, small, strong, chip;
    int baseHeight, boldHeight, smallHeight, strongHeight, chipHeight, lineSpacing, rowHeight;
};

// A changed view font rebuilds the set and empties both caches, because line counts and heights
// measured with the old font no longer hold.
const OrderTileDelegate::Fonts& OrderTileDelegate::fonts() const {
    if (!fonts_ || fonts_->base != view()->font()) {
        fonts_ = std::make_shared<const Fonts>(view()->font());
        summaryLineCount_.clear();
        heights_.clear();
    }
    return *fonts_;
}

OrderTileDelegate::OrderTileDelegate(RecordListView* view)
    : RecordDelegate(view, Column{900, 16, 12}), now_(&QDateTime::currentDateTime) {}

// The cast is unchecked, so the view must use a RecordListModel<Order> directly; a proxy model in
// between would break it.
const Order& OrderTileDelegate::orderAt(const QModelIndex& index) const {
    return static_cast<const RecordListModel<Order>*>(index.model())->record(index);
}

// Measuring and painting both wrap through here, so they agree on the lines for the same width. A
// card 330 wide leaves 300 for the text.
QStringList OrderTileDelegate::summaryLines(const QString& summary, int cardWidth) const {
    return linesOf(summary, view()->font(), cardWidth - 2 * kPadding, 2);
}

// Heights are kept by order id and line counts by summary text, so equal summaries are wrapped
// once; a new width empties both. Take a bold height of 20, small and chip heights of 15, and a
// row and line spacing of 20. With a patient summary and one summary line, the heading is 20 + 2 +
// 15 + 2 + 15 = 54 and the card 15 + 54 + 8 + 20 + 8 + 20 + 16 = 141. A deadline with a strong
// height of 20 adds 28, giving 169.
int OrderTileDelegate::cardHeight(const QModelIndex& index, int width) const {
    const Order& order = orderAt(index);
    // This call must come before the cache is read, since it may empty the cache after a font
    // change.
    const Fonts& fonts = this->fonts();
    if (width != measuredWidth_) {
        summaryLineCount_.clear();
        heights_.clear();
        measuredWidth_ = width;
    }
    if (const auto known = heights_.constFind(order.id); known != heights_.cend())
        return *known;
    const QString summary = OrderWording::of(order.type).summary(order);
    auto lines = summaryLineCount_.constFind(summary);
    if (lines == summaryLineCount_.constEnd())
        lines =
            summaryLineCount_.insert(summary, qMax(1, int(summaryLines(summary, width).size())));

    int who = fonts.boldHeight + 2 + fonts.smallHeight;
    if (order.patient && !order.patient->summary().isEmpty())
        who += 2 + fonts.smallHeight;
    // The 8 is the pill's space above and below its text, as in paintHeading.
    const int head = qMax(who, fonts.chipHeight + 8);
    const int row = fonts.rowHeight;
    int height =
        kPaddingTop + head + kGap + *lines * fonts.lineSpacing + kGap + row + kPaddingBottom;
    if (hasCountdown(order))
        height += kGap + fonts.strongHeight;
    heights_.insert(order.id, height);
    return height;
}

// The key holds all that shapes the pixels, including the device ratio, so a screen of another
// density gets its own pixmap. A font change leaves this cache alone, as no icon depends on the
// font.
QPixmap OrderTileDelegate::iconPixmap(const QString& name, const QColor& color, int size,
                                      qreal ratio) const {
    const QString key = name + u'|' + color.name(QColor::HexArgb) + u'|' + QString::number(size) +
                        u'|' + QString::number(ratio);
    auto found = icons_.constFind(key);
    if (found == icons_.constEnd())
        found = icons_.insert(key, icon(name, color, size).pixmap(QSize(size, size), ratio));
    return *found;
}

// What the steps of painting a card share.
struct OrderTileDelegate::Painting {
    QPainter* painter;
    QRect card;
    // In a right-to-left view places are mirrored within the card: with a card 400 wide at x 0, an
    // icon 18 wide at logical x 15 lands at x 367.
    Qt::LayoutDirection direction;
    // Refers to the delegate's current set, so a Painting must not be kept beyond the paintCard
    // call that made it.
    const Fonts& fonts;
    QColor text;

    // Every place is worked out from the card's logical start and mapped to the screen.
    QRect place(const QRect& logical) const { return QStyle::visualRect(direction, card, logical); }
    void line(const QRect& logical, const QString& s, const QFont& font,
              const QColor& color) const {
        painter->setFont(font);
        painter->setPen(color);
        RecordDelegate::drawLine(painter, place(logical), s, direction);
    }
};

// The tile is built anew on each paint with the current time, which is what moves the countdown.
// Each step returns the y where the next one goes on.
void OrderTileDelegate::paintCard(QPainter* painter, const QRect& card, const QModelIndex& index,
                                  const QStyleOptionViewItem& option) const {
    const Order& order = orderAt(index);
    const OrderTile tile(order, now_(), view());
    const Painting p{painter, card, view()->layoutDirection(), fonts(),
                     option.palette.color(QPalette::WindowText)};

    if (tile.outlined) {
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(card).adjusted(1.75, 1.75, -1.75, -2.75), ZuvoTheme::radius,
                               ZuvoTheme::radius);
        painter->strokePath(outline, QPen(Colors::warning, 1.5));
    }

    const QRect content = card.adjusted(kPadding, kPaddingTop, -kPadding, -kPaddingBottom);
    int y = paintHeading(p, tile, content);

    // The summary, two lines at most.
    const int step = p.fonts.lineSpacing;
    for (const QString& s : summaryLines(tile.summary, card.width())) {
        p.line({content.left(), y, content.width(), step}, s, p.fonts.base, p.text);
        y += step;
    }
    y += kGap;

    // paintHeading includes the gap below it in its result, but paintWays returns the bare end of
    // the row, so the deadline adds its own gap.
    y = paintWays(p, tile, content, y);

    // The running deadline.
    if (!tile.countdown.isEmpty())
        p.line({content.left(), y + kGap, content.width(), p.fonts.strongHeight}, tile.countdown,
               p.fonts.strong, tile.countdownColor);
}

// The status pill at the end, the patient, the patient's summary and the code at the start;
// where the summary starts.
int OrderTileDelegate::paintHeading(const Painting& p, const OrderTile& tile,
                                    const QRect& content) const {
    const int y = content.top();
    const QFontMetrics chipMetrics(p.fonts.chip);
    const int chipWidth = chipMetrics.horizontalAdvance(tile.status) + 20;
    const int chipHeight = chipMetrics.height() + 8;
    // QRect::right() is the last pixel inside, hence the 1: with content from 15 to 384, a pill 80
    // wide starts at 305 and ends at 384.
    const QRect chip = p.place({content.right() - chipWidth + 1, y, chipWidth, chipHeight});
    {
        // The save and restore keep the pill's brush, pen and font from reaching the later steps.
        // Its text is drawn directly, not through line(), so it sets its own direction.
        p.painter->save();
        p.painter->setRenderHint(QPainter::Antialiasing);
        QColor fill = tile.statusColor;
        fill.setAlphaF(0.12f);
        const qreal radius = qMin<qreal>(20, chip.height() / 2.0);
        p.painter->setPen(Qt::NoPen);
        p.painter->setBrush(fill);
        p.painter->drawRoundedRect(QRectF(chip), radius, radius);
        p.painter->setFont(p.fonts.chip);
        p.painter->setPen(tile.statusColor);
        QTextOption centred(Qt::AlignCenter);
        centred.setTextDirection(Qt::RightToLeft);
        p.painter->drawText(QRectF(chip), tile.status, centred);
        p.painter->restore();
    }
    const int whoWidth = content.width() - chipWidth - 12;
    int who = y;
    p.line({content.left(), who, whoWidth, p.fonts.boldHeight}, tile.patient, p.fonts.bold, p.text);
    who += p.fonts.boldHeight + 2;
    if (!tile.patientSummary.isEmpty()) {
        p.line({content.left(), who, whoWidth, p.fonts.smallHeight}, tile.patientSummary,
               p.fonts.small, p.text);
        who += p.fonts.smallHeight + 2;
    }
    p.line({content.left(), who, whoWidth, p.fonts.smallHeight}, tile.meta, p.fonts.small,
           tile.metaColor);
    who += p.fonts.smallHeight;
    // The taller of the text block and the pill decides, as in cardHeight, so a patient without a
    // summary cannot pull the next block up into the pill.
    return qMax(who, y + chipHeight) + kGap;
}

// Fulfilment, appointment, and the amount at the far end; where the row ends.
int OrderTileDelegate::paintWays(const Painting& p, const OrderTile& tile, const QRect& content,
                                 int y) const {
    const qreal ratio = p.painter->device()->devicePixelRatioF();
    const int rowHeight = p.fonts.rowHeight;
    int x = content.left();
    p.painter->drawPixmap(p.place({x, y + (rowHeight - kWayIcon) / 2, kWayIcon, kWayIcon}),
                          iconPixmap(tile.wayIcon, tile.wayColor, kWayIcon, ratio));
    x += kWayIcon + 6;
    // From here end is the first pixel past the free space. The amount is placed first at its full
    // width, and the fulfilment and appointment share what is left. With content 370 wide from 15,
    // x is 39 and end 385; an amount 60 wide moves end to 313, so the fulfilment gets at most 274.
    int end = content.right() + 1;
    if (!tile.total.isEmpty()) {
        const int width = QFontMetrics(p.fonts.bold).horizontalAdvance(tile.total);
        p.line({end - width, y, width, rowHeight}, tile.total, p.fonts.bold, p.text);
        end -= width + 12;
    }
    const int wayWidth = qMin(QFontMetrics(p.fonts.base).horizontalAdvance(tile.way), end - x);
    p.line({x, y, wayWidth, rowHeight}, tile.way, p.fonts.base, p.text);
    x += wayWidth;
    // The appointment is dropped, icon and all, when 32 pixels or fewer remain after the
    // fulfilment.
    if (!tile.schedule.isEmpty() && end - x > 16 + kScheduleIcon) {
        x += 16;
        p.painter->drawPixmap(
            p.place({x, y + (rowHeight - kScheduleIcon) / 2, kScheduleIcon, kScheduleIcon}),
            iconPixmap(u"event"_s, tile.scheduleColor, kScheduleIcon, ratio));
        x += kScheduleIcon + 6;
        const int width =
            qMin(QFontMetrics(p.fonts.strong).horizontalAdvance(tile.schedule), end - x);
        p.line({x, y, width, rowHeight}, tile.schedule, p.fonts.strong, p.text);
    }
    return y + rowHeight;
}

OrderTileList::OrderTileList(const QList<Order>& orders, kit::Router* router, QWidget* parent)
    : RecordListView(parent), router_(router),
      model_(new RecordListModel<Order>(
          {[](const Order& o) { return o.id; }, &patientName,
           [](const Order& o) {
               return OrderTile(o, QDateTime::currentDateTime()).accessibleText();
           }},
          this)),
      delegate_(new OrderTileDelegate(this)) {
    setObjectName(u"orderTiles"_s);
    setItemDelegate(delegate_);
    setModel(model_);
    // The cards of orders that changed, came or came back are measured again; the rest keep
    // their height.
    const auto forget = [this](int first, int last) {
        // Heights are cached by id, not by row, so rows that merely move keep theirs.
        for (int row = first; row <= last; ++row)
            delegate_->forget(model_->record(row).id);
    };
    connect(
        model_, &QAbstractItemModel::dataChanged, this,
        [forget](const QModelIndex& from, const QModelIndex& to) { forget(from.row(), to.row()); });
    connect(model_, &QAbstractItemModel::rowsInserted, this,
            [forget](const QModelIndex&, int first, int last) { forget(first, last); });
    // An empty model gives the range 0 to -1, for which the loop does nothing.
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this, forget] { forget(0, model_->rowCount() - 1); });
    // Marks the rows whose text changes with time alone; the others change only with their order.
    setTicking([this](const QModelIndex& index) { return hasCountdown(model_->record(index)); });
    connect(this, &RecordListView::recordActivated, this, [this](const QModelIndex& index) {
        if (router_)
            kit::detach(router_->push(u"/orders/%1"_s.arg(model_->record(index).id)));
    });
    // Filled last, so the first orders already pass through the connections above.
    setOrders(orders);
}

// The first fill goes through setRecords however long the list is: there are no rows yet to
// compare with.
void OrderTileList::setOrders(const QList<Order>& orders) {
    // A long list that is shown already is compared off the UI thread.
    if (orders.size() >= kLongList && model_->rowCount() > 0)
        model_->setRecordsInPool(orders);
    else
        model_->setRecords(orders);
}

} // namespace zuvo
