#include "ui/src/market/market_screens.h"

#include "core/src/json/record_reader.h"
#include "core/src/providers.h"

namespace zuvo::market_screens {

namespace {

// Holds the client until its request ends.
QCoro::Task<Json> getJson(std::shared_ptr<ApiClient> api, QString path) {
    co_return co_await api->get(std::move(path));
}

} // namespace

const kit::AsyncProviderFamily<Json, QString> getProvider{
    [](kit::Ref& ref, const QString& path) { return getJson(ref.watch(apiClientProvider), path); }};

std::vector<Json> rows(const Json& answer) {
    return objectList(answer, "data");
}

double n(const Json& value) {
    return lenientDouble(value).value_or(0.0);
}

double n(const Json* value) {
    return value ? n(*value) : 0.0;
}

} // namespace zuvo::market_screens
