#include "lab/main/lab_main.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

namespace zuvo::lab {

int labMain(QWidget* view) {
    QApplication::setApplicationDisplayName(QStringLiteral(u"زوفو لاب"));
    QApplication::setLayoutDirection(Qt::RightToLeft);
    view->setLayoutDirection(Qt::RightToLeft);
    return 0;
}

} // namespace zuvo::lab
