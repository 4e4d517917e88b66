/*
 * Turns a button into a rounded card that takes its size from the layout set on it and paints only
 * its background: shadow and fill when raised, then a shade for hover or press. The child widgets
 * paint the content on top.
 */
#include "ui/src/common/tap_card.h"

#include "core/src/theme/zuvo_theme.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLayout>

namespace zuvo {

TapCard::TapCard(Look look, QWidget* parent) : QAbstractButton(parent), look_(look) {
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // A button's roles would make its labels draw in the button text colour, whatever colour
    // they were given; the card paints its own background.
    setBackgroundRole(QPalette::Window);
    setForegroundRole(QPalette::WindowText);
}

// Without a layout the size is invalid, which Qt takes as no preference.
QSize TapCard::sizeHint() const {
    return layout() ? layout()->sizeHint() : QSize();
}

QSize TapCard::minimumSizeHint() const {
    return layout() ? layout()->minimumSize() : QSize();
}

QPainterPath TapCard::cardPath() const {
    // The shadow is this path moved down by 1, so the bottom gives up 2: in a height of 50 the
    // card spans 1 to 48 and its shadow ends at 49.
    const QRectF card =
        look_ == Look::Raised ? QRectF(rect()).adjusted(1, 1, -1, -2) : QRectF(rect());
    QPainterPath path;
    path.addRoundedRect(card, ZuvoTheme::radius, ZuvoTheme::radius);
    return path;
}

void TapCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = cardPath();
    if (look_ == Look::Raised) {
        painter.fillPath(path.translated(0, 1), Colors::shadow(24));
        painter.fillPath(path, palette().color(QPalette::Base));
    }
    // Pressed wins over hovered, since a card held down by the mouse usually has the pointer over
    // it too.
    if (isDown() || underMouse()) {
        QColor layer = palette().color(QPalette::WindowText);
        layer.setAlphaF(isDown() ? 0.08f : 0.04f);
        painter.fillPath(path, layer);
    }
}

} // namespace zuvo
