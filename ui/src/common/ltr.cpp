/*
 * Wraps text in Unicode isolates, so that its order neither follows nor disturbs the text around
 * it, and turns a widget's layout direction into a text flag.
 */
#include "ui/src/common/ltr.h"

#include <QtWidgets/QWidget>

namespace zuvo {

QString ltr(const QString& text) {
    // Empty text gains no marks, so isEmpty() still holds for the result.
    if (text.isEmpty())
        return text;
    // LEFT-TO-RIGHT ISOLATE ... POP DIRECTIONAL ISOLATE
    return QChar(0x2066) + text + QChar(0x2069);
}

QString rtl(const QString& text) {
    if (text.isEmpty())
        return text;
    // RIGHT-TO-LEFT ISOLATE ... POP DIRECTIONAL ISOLATE
    return QChar(0x2067) + text + QChar(0x2069);
}

int paragraphDirection(const QWidget* widget) {
    return widget->layoutDirection() == Qt::RightToLeft ? Qt::TextForceRightToLeft
                                                        : Qt::TextForceLeftToRight;
}

} // namespace zuvo
