/*
 * Paints the label's text on a single line, shortened to the width at hand, while text() keeps the
 * whole.
 */
#include "ui/src/common/elided_label.h"

#include "ui/src/common/ltr.h"

#include <QtGui/QPainter>

namespace zuvo {

QSize ElidedLabel::minimumSizeHint() const {
    // A zero minimum width lets a layout squeeze the label below its text's width.
    return {0, QLabel::minimumSizeHint().height()};
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    const QRect box = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, box.width());
    painter.drawText(box,
                     int(Qt::AlignVCenter | Qt::AlignLeading) | Qt::TextSingleLine |
                         paragraphDirection(this),
                     shown);
}

} // namespace zuvo
