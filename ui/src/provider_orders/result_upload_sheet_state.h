#pragma once

#include "core/src/models/order.h"

#include <QtCore/QString>

namespace zuvo {

inline constexpr int kResultMaxFiles = 5;
inline constexpr qint64 kResultMaxFileBytes = 20'971'520; // 20 MiB
inline constexpr int kResultTitleMaxLength = 150;

// The title the sheet proposes: the names of the order's first three items after "نتيجة "
// ("تقرير " for radiology), or "نتيجة تحاليل" / "تقرير أشعة" when none of them has a name;
// at most kResultTitleMaxLength characters.
QString resultDefaultTitle(const Order& order);

// The size of a chosen file as the sheet shows it: "1.5 م.ب" from 1 MiB, else whole kilobytes
// rounded up ("1 ك.ب" for one byte).
QString uploadSizeText(qint64 bytes);

// The media type sent for a file, from its name's last extension in any case: pdf and png as
// such, every other name as a JPEG image.
QString uploadMediaType(const QString& fileName);

} // namespace zuvo
