#pragma once

#include "core/src/json/json.h"
#include "kit/state/provider_container.h"

#include <QtCore/QString>

#include <vector>

// What the shift, panels and zones screens share.
namespace zuvo::market_screens {

// The answer of a GET of an API path that a repository built (MarketRepository::shiftPath, ...),
// dropped when no screen watches it. After a change a screen invalidates the path, so that every
// screen showing it reloads.
extern const kit::AsyncProviderFamily<Json, QString> getProvider;

// dataRows and looseNumber (market_answers.h), by the names the screens know them.
std::vector<Json> rows(const Json& answer);
double n(const Json& value);
double n(const Json* value);

} // namespace zuvo::market_screens
