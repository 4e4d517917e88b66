#pragma once

#include "core/src/models/lab_sample.h"
#include "core/src/models/lab_value.h"
#include "kit/state/provider_container.h"

#include <QtCore/QString>
#include <QtGui/QColor>

#include <vector>

// What the results page of one order shares between its sections: the two lists it shows and
// the flags of the values.
namespace zuvo::lab::lab_screens {

// The order's result values of the selected facility, keyed by the order id; dropped when no
// page shows them, so that opening the page again loads them afresh.
extern const kit::AsyncProviderFamily<std::vector<LabValue>, qint64> valuesProvider;
// The order's samples, the same way.
extern const kit::AsyncProviderFamily<std::vector<LabSample>, qint64> samplesProvider;

// The colour of a flag: red for critical and abnormal, amber for high, low, review and
// unjudged, green for any other.
QColor flagColor(ValueFlag flag);
// The chip's label; an unknown flag shows its own text.
QString flagLabel(ValueFlag flag, const QString& text);

} // namespace zuvo::lab::lab_screens
