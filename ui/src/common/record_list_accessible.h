#pragma once

#include <QtCore/QString>

class QAccessibleInterface;
class QObject;

namespace zuvo::record_list_detail {

// What assistive technology reads for a RecordListView: its shown rows, each with the actions
// painted on it as push buttons. Installed once by the first view.
QAccessibleInterface* accessibleFactory(const QString& className, QObject* object);

} // namespace zuvo::record_list_detail
