/*
 * Holds what the market screens share: one GET provider per API path and two short names that
 * forward to the answer readers.
 */
#include "ui/src/market/market_screens.h"

#include "core/src/models/market_answers.h"
#include "core/src/providers_screens.h"

namespace zuvo::market_screens {

const kit::AsyncProviderFamily<Json, QString> getProvider{
    [](kit::Ref& ref, const QString& path) { return ref.watch(apiReadsProvider)->get(path); }};

std::vector<Json> rows(const Json& answer) {
    return dataRows(answer);
}

double n(const Json& value) {
    return looseNumber(value);
}

double n(const Json* value) {
    return looseNumber(value);
}

} // namespace zuvo::market_screens
