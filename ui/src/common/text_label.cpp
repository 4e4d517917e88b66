/*
 * Paints labels through the style with an explicit paragraph direction, and leaves selectable ones
 * to QLabel, which draws the selection.
 */
#include "ui/src/common/text_label.h"

#include "ui/src/common/ltr.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStyle>

namespace zuvo {

TextLabel::TextLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
}

void TextLabel::paintEvent(QPaintEvent* event) {
    if (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    QRect box = contentsRect();
    const int m = margin();
    box.adjust(m, m, -m, -m);
    // visualAlignment swaps left and right in a right-to-left layout and marks the result
    // absolute, so it is not mirrored a second time.
    int flags =
        int(QStyle::visualAlignment(layoutDirection(), alignment())) | paragraphDirection(this);
    if (wordWrap())
        flags |= Qt::TextWordWrap;
    style()->drawItemText(&painter, box, flags, palette(), isEnabled(), text(), foregroundRole());
}

} // namespace zuvo
