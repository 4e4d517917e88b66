#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace zuvo {

// "d MMM yyyy" in "ar", in local time: the expiry dates of the stock. From the UI thread only,
// as Fmt.
QString fmtDayMonthYear(const QDateTime& at);

} // namespace zuvo
