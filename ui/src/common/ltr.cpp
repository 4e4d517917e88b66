#include "ui/src/common/ltr.h"

#include <QtWidgets/QWidget>

namespace zuvo {

QString ltr(const QString& text) {
    if (text.isEmpty())
        return text;
    // FIRST STRONG ISOLATE ... POP DIRECTIONAL ISOLATE
    return QChar(0x2068) + text + QChar(0x2069);
}

int paragraphDirection(const QWidget* widget) {
    return widget->layoutDirection() == Qt::RightToLeft ? Qt::TextForceRightToLeft
                                                        : Qt::TextForceLeftToRight;
}

} // namespace zuvo
