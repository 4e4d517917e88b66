/*
 * Gives texts and icons their shared colours, errors from the fixed scheme and muted ones from a
 * palette.
 */
#include "ui/src/common/text_colors.h"

#include "core/src/theme/colors.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>

namespace zuvo {

QColor errorColor() {
    return Colors::error;
}

QColor mutedColor(const QWidget* widget) {
    const QPalette palette = widget ? widget->palette() : QGuiApplication::palette();
    return palette.color(QPalette::PlaceholderText);
}

void setTextColor(QWidget* widget, const QColor& colour) {
    // Changes a copy of the widget's palette, so its other roles stay; widget must not be null.
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    widget->setPalette(p);
}

} // namespace zuvo
