#include "ui/src/provider_orders/order_tile.h"

#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "core/src/theme/zuvo_theme.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "ui/src/common/clamped_label.h"
#include "ui/src/common/countdown_text.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/provider_orders/order_status.h"
#include "ui/src/provider_orders/order_wording.h"

#include <QtCore/QMultiHash>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <utility>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace {

// The appointment's calendar is violet whatever the facility.
constexpr QColor kViolet{0x7B, 0x5C, 0xD6};

QLabel* label(const QString& text, const QString& objectName, QWidget* parent, TextLook look = {},
              bool wrap = true) {
    look.wrap = wrap;
    return textLabel(text, objectName, parent, look);
}

// Holds a countdown without a layout: the text it writes every second then repaints that line
// alone instead of laying out the card and the whole list again.
class CountdownLine : public QWidget {
public:
    CountdownLine(const QDateTime& deadline, const QString& prefix, const QString& expired,
                  const QColor& color, QWidget* parent)
        : QWidget(parent) {
        setObjectName(u"tileCountdown"_s);
        QFont f = parent->font();
        f.setWeight(QFont::DemiBold);
        text_ = new CountdownText(deadline, prefix, expired, f, color, this);
        setFixedHeight(text_->sizeHint().height());
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void resizeEvent(QResizeEvent*) override { text_->setGeometry(rect()); }

private:
    CountdownText* text_;
};

// The size hint of a widget whose height follows its width: the height at the width it has.
// The layout's own hint asks for the height at the natural width of the texts, and with it every
// card of a list would wrap its texts at two widths each time the list is laid out. Before the
// first layout the width is not known yet, and the layout asks for the height at its width.
QSize stableHint(const QWidget* widget) {
    const QSize least = widget->minimumSizeHint();
    if (!widget->testAttribute(Qt::WA_Resized))
        return least;
    const int width = qMax(widget->width(), least.width());
    return {width, widget->heightForWidth(width)};
}

} // namespace

OrderTile::OrderTile(Order order, kit::Router* router, QWidget* parent)
    : TapCard(Look::Raised, parent), order_(std::move(order)), router_(router) {
    setObjectName(u"orderTile"_s);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    build();
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (router_)
            kit::detach(router_->push(u"/orders/%1"_s.arg(order_.id)));
    });
}

void OrderTile::build() {
    const OrderWording wording = OrderWording::of(order_.type);
    const bool radiology = order_.type == FacilityType::radiology;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(15, 15, 15, 16);
    column->setSpacing(8);

    auto* head = new QHBoxLayout;
    head->setSpacing(12);
    auto* who = new QVBoxLayout;
    who->setSpacing(2);
    const bool named = order_.patient && !order_.patient->name.isEmpty();
    who->addWidget(label(named ? order_.patient->name : u"مريض"_s, u"tilePatient"_s, this,
                         {0, QFont::Bold, {}}));
    const QString about = order_.patient ? order_.patient->summary() : QString();
    if (!about.isEmpty())
        who->addWidget(label(about, u"tilePatientSummary"_s, this, {12, QFont::Normal, {}}, false));
    who->addWidget(label(ltr(order_.code) + u" · "_s + Fmt::dateTime(order_.createdAt),
                         u"tileMeta"_s, this, {12, QFont::Normal, mutedColor(this)}, false));
    head->addLayout(who, 1);
    head->addWidget(new OrderStatusChip(order_, this), 0, Qt::AlignTop);
    column->addLayout(head);

    auto* summary = new ClampedLabel(wording.summary(order_), 2, this);
    summary->setObjectName(u"tileSummary"_s);
    column->addWidget(summary);

    const Fulfilment& way = order_.fulfilment;
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    const bool atFacility = way == Fulfilment::pickup || way == Fulfilment::branchVisit;
    row->addWidget(
        iconLabel(atFacility ? u"storefront"_s : u"local_shipping"_s, wording.accent(), 18, this));
    row->addWidget(label(Fmt::fulfilment(way, radiology), u"tileFulfilment"_s, this, {}, false));
    if ((way == Fulfilment::homeVisit || way == Fulfilment::branchVisit) && order_.scheduledFor) {
        row->addSpacing(10);
        row->addWidget(iconLabel(u"event"_s, kViolet, 16, this));
        row->addWidget(label(Fmt::dateTime(*order_.scheduledFor), u"tileSchedule"_s, this,
                             {0, QFont::DemiBold, {}}, false));
    }
    row->addStretch(1);
    if (order_.total && !order_.isFinal())
        row->addWidget(
            label(Fmt::money(*order_.total), u"tileTotal"_s, this, {0, QFont::Bold, {}}, false));
    column->addLayout(row);

    if (order_.status == OrderStatus::pending && order_.respondBy)
        column->addWidget(new CountdownLine(*order_.respondBy, u"مهلة التسعير:"_s,
                                            u"انتهت المهلة، سيُلغى تلقائيًا"_s, Colors::warning,
                                            this));
    else if (order_.status == OrderStatus::quoted && order_.quoteExpiresAt)
        column->addWidget(new CountdownLine(*order_.quoteExpiresAt, u"العرض صالح لـ"_s,
                                            u"العرض انتهى"_s, orderStatusColor(order_.status),
                                            this));
}

QSize OrderTile::sizeHint() const {
    return stableHint(this);
}

void OrderTile::paintEvent(QPaintEvent* event) {
    TapCard::paintEvent(event);
    if (order_.status == OrderStatus::pending) {
        // The outline is drawn inside the card's edge.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF card = cardPath().boundingRect().adjusted(0.75, 0.75, -0.75, -0.75);
        QPainterPath outline;
        outline.addRoundedRect(card, ZuvoTheme::radius, ZuvoTheme::radius);
        painter.strokePath(outline, QPen(Colors::warning, 1.5));
    }
}

OrderTileList::OrderTileList(const QList<Order>& orders, kit::Router* router, QWidget* parent)
    : QWidget(parent), router_(router), column_(new QVBoxLayout(this)) {
    setObjectName(u"orderTiles"_s);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(12);
    column_->addStretch(1); // stays after the last tile
    setOrders(orders);
}

QSize OrderTileList::sizeHint() const {
    return stableHint(this);
}

void OrderTileList::setOrders(const QList<Order>& orders) {
    QMultiHash<qint64, OrderTile*> earlier;
    for (OrderTile* tile : std::as_const(tiles_))
        earlier.insert(tile->order().id, tile);

    QList<OrderTile*> next;
    next.reserve(orders.size());
    for (const Order& order : orders) {
        OrderTile* kept = nullptr;
        for (auto it = earlier.find(order.id); it != earlier.end() && it.key() == order.id; ++it) {
            if ((*it)->order() == order) {
                kept = *it;
                earlier.erase(it);
                break;
            }
        }
        next.append(kept ? kept : new OrderTile(order, router_, this));
    }

    // The list is laid out once, after the change: while the layout is off, neither a tile
    // that goes nor one that comes lays out the others, and the tiles after a replaced one do
    // not move up and back down.
    column_->setEnabled(false);
    for (OrderTile* gone : std::as_const(earlier)) {
        column_->removeWidget(gone);
        gone->hide();
        // It may be the tile whose click led here.
        gone->deleteLater();
    }
    // Only tiles out of place move; the stretch ends up after the last one.
    for (int i = 0; i < next.size(); ++i) {
        QLayoutItem* item = column_->itemAt(i);
        if (item && item->widget() == next[i])
            continue;
        if (column_->indexOf(next[i]) >= 0)
            column_->removeWidget(next[i]);
        column_->insertWidget(i, next[i]);
        next[i]->show();
    }
    column_->setEnabled(true);
    column_->invalidate();
    tiles_ = std::move(next);
}

} // namespace zuvo
