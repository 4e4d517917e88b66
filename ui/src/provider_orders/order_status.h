#pragma once

#include "core/src/models/order.h"

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QLabel>

namespace zuvo {

// The colour of an order status: amber pending, orange quoted, green completed, teal while the
// order is in hand, red for every other value (closed ones, unknown and empty alike).
QColor orderStatusColor(const OrderStatus& status);

// The status pill of an order: Fmt::orderStatus of its status and fulfilment for the order's own
// facility type, in the status colour on a 12 % fill of it.
class OrderStatusChip : public QLabel {
    Q_OBJECT

public:
    explicit OrderStatusChip(const Order& order, QWidget* parent = nullptr);

    QColor color() const { return color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor color_;
};

} // namespace zuvo
