#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

class QTabBar;
class QWidget;

namespace zuvo {

// The tabs under a page's app bar: one per label, sharing the width, the chosen one in the
// primary colour and underlined.
QTabBar* pageTabs(const QStringList& labels, const QString& objectName, QWidget* parent = nullptr);

} // namespace zuvo
