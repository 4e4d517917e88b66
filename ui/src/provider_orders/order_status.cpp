/*
 * Turns an order's status into a colour and a small pill. The chip fixes its text and colour when
 * it is made, so a changed order needs a new chip. Painting lays the tinted shape first and leaves
 * the text to QLabel.
 */
#include "ui/src/provider_orders/order_status.h"

#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"

#include <QtGui/QPainter>

using namespace Qt::StringLiterals;

namespace zuvo {

QColor orderStatusColor(const QString& status) {
    if (status == u"pending")
        return Colors::Status::waiting;
    if (status == u"quoted")
        return Colors::Status::quoted;
    if (status == u"completed")
        return Colors::Status::completed;
    if (status == u"accepted" || status == u"preparing" || status == u"dispatched")
        return Colors::Status::inHand;
    return Colors::Status::closed;
}

OrderStatusChip::OrderStatusChip(const Order& order, QWidget* parent)
    : QLabel(parent), color_(orderStatusColor(order.status)) {
    setObjectName(u"orderStatusChip"_s);
    const bool radiology = order.type == FacilityType::radiology;
    // Radiology counts as a lab too: a radiology order sets both flags, a lab order only this one.
    const bool lab = radiology || order.type == FacilityType::lab;
    setText(Fmt::orderStatus(order.status, order.fulfilment, lab, radiology));
    // QLabel would otherwise guess the format and could read markup in the text.
    setTextFormat(Qt::PlainText);
    QFont f = font();
    f.setPixelSize(12);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, color_);
    setPalette(p);
    setContentsMargins(10, 4, 10, 4);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OrderStatusChip::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor fill = color_;
    fill.setAlphaF(0.12f);
    painter.setBrush(fill);
    // A box 24 high gets a radius of 12; from a height of 40 on it stays 20.
    const QRectF box = QRectF(rect());
    // A pill: the corners never exceed half the height.
    const qreal radius = qMin<qreal>(20, box.height() / 2);
    painter.drawRoundedRect(box, radius, radius);
    // Only one painter may be active on a widget, so this one must end before QLabel starts its
    // own.
    painter.end();
    QLabel::paintEvent(event);
}

} // namespace zuvo
