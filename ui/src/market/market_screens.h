#pragma once

#include "core/src/json/json.h"
#include "kit/state/provider_container.h"

#include <QtCore/QString>

#include <vector>

// What the shift, panels and zones screens share.
namespace zuvo::market_screens {

// The answer of a GET of an API path ("/provider/12/shift"), dropped when no screen watches
// it. After a change a screen invalidates the path, so that every screen showing it reloads.
extern const kit::AsyncProviderFamily<Json, QString> getProvider;

// The rows under the answer's data; none when data is absent or null.
std::vector<Json> rows(const Json& answer);

// The value's text form read as a decimal number, 0 when it does not read (absent included).
double n(const Json& value);
double n(const Json* value);

} // namespace zuvo::market_screens
