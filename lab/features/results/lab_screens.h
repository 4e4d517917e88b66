#pragma once

#include "core/src/json/json.h"
#include "kit/state/provider_container.h"

#include <QtCore/QString>
#include <QtGui/QColor>

#include <vector>

// What the results page of one order shares between its sections: the two lists it shows and
// the flags of the values.
namespace zuvo::lab::lab_screens {

// The order's result values of the selected facility, keyed by the order id; dropped when no
// page shows them, so that opening the page again loads them afresh.
extern const kit::AsyncProviderFamily<std::vector<Json>, qint64> valuesProvider;
// The order's samples, the same way.
extern const kit::AsyncProviderFamily<std::vector<Json>, qint64> samplesProvider;

// The server's judgement of a value; Other for a text the client does not know.
enum class Flag { Normal, Low, High, Critical, Abnormal, Review, Unjudged, Other };
Flag flagOf(const QString& text);

// The colour of a flag given as text: red for critical and abnormal, amber for high, low,
// review and unjudged, green for any other text.
QColor flagColor(const QString& flag);
// A flag that is not text is read through its text form.
QColor flagColor(const Json& flag);
// The chip's label; an unknown flag shows its own text.
QString flagLabel(const QString& flag);

} // namespace zuvo::lab::lab_screens
