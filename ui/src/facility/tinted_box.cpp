#include "ui/src/facility/tinted_box.h"

namespace zuvo {

QFrame* tintedBox(const QString& objectName, QColor colour, double opacity, int radius,
                  QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_StyledBackground);
    colour.setAlphaF(static_cast<float>(opacity));
    box->setStyleSheet(QStringLiteral(u"QFrame#%1 { background-color: %2; border: none; "
                                      u"border-radius: %3px; }")
                           .arg(objectName, colour.name(QColor::HexArgb))
                           .arg(radius));
    return box;
}

} // namespace zuvo
