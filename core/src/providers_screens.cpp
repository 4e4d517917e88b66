/*
 * Builds the shared screens' repositories on the one API client, with the market and delivery ones
 * bound to a facility id. Generic GET requests go through getProvider to ApiReads.
 */
#include "core/src/providers_screens.h"

namespace zuvo {

const kit::Provider<std::shared_ptr<ApiReads>> apiReadsProvider{
    [](kit::Ref& ref) { return std::make_shared<ApiReads>(ref.watch(apiClientProvider)); }};

const kit::Provider<std::shared_ptr<LinkRepository>> linkRepositoryProvider{
    [](kit::Ref& ref) { return std::make_shared<LinkRepository>(ref.watch(apiClientProvider)); }};

const kit::Provider<std::shared_ptr<AccountRepository>> accountRepositoryProvider{
    [](kit::Ref& ref) {
        return std::make_shared<AccountRepository>(ref.watch(apiClientProvider));
    }};

const kit::ProviderFamily<std::shared_ptr<MarketRepository>, qint64> marketRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<MarketRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::ProviderFamily<std::shared_ptr<DeliveryRepository>, qint64> deliveryRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<DeliveryRepository>(ref.watch(apiClientProvider), facilityId);
    }};

// The path itself is the key, so screens must use exactly the same string to share an answer or to
// invalidate it; a different spelling of the query makes a separate entry.
const kit::AsyncProviderFamily<Json, QString> getProvider{
    [](kit::Ref& ref, const QString& path) { return ref.watch(apiReadsProvider)->get(path); }};

} // namespace zuvo
