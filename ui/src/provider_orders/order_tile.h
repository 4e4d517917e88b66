#pragma once

#include "core/src/models/order.h"
#include "ui/src/common/tap_card.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

class QVBoxLayout;

namespace kit {
class Router;
}

namespace zuvo {

// The card of one order: patient, code and time, status chip, summary, fulfilment with the
// appointment and the amount, and the running reply or quote deadline. Worded for the order's
// own facility type. A click pushes "/orders/<id>" onto router.
class OrderTile : public TapCard {
    Q_OBJECT

public:
    OrderTile(Order order, kit::Router* router, QWidget* parent = nullptr);

    const Order& order() const { return order_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void build();

    Order order_;
    QPointer<kit::Router> router_;
};

// Order tiles one under the other, 12 apart. New orders keep the tiles of the orders that did
// not change (same id, equal record), so a reload builds only what is new.
class OrderTileList : public QWidget {
    Q_OBJECT

public:
    OrderTileList(const QList<Order>& orders, kit::Router* router, QWidget* parent = nullptr);

    void setOrders(const QList<Order>& orders);
    const QList<OrderTile*>& tiles() const { return tiles_; }

    QSize sizeHint() const override;

private:
    QPointer<kit::Router> router_;
    QVBoxLayout* column_;
    QList<OrderTile*> tiles_;
};

} // namespace zuvo
