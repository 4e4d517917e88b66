/*
 * Builds the supplies, leads, zones and data transfer repositories on the shared API client. Their
 * factories receive the family key as the facility id and pass it to the constructor, so a
 * repository stays bound to one facility.
 */
#include "core/src/providers_stock.h"

namespace zuvo {

const kit::ProviderFamily<std::shared_ptr<SuppliesRepository>, qint64> suppliesRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<SuppliesRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::ProviderFamily<std::shared_ptr<CrmRepository>, qint64> crmRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<CrmRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::ProviderFamily<std::shared_ptr<ZonesRepository>, qint64> zonesRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<ZonesRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::ProviderFamily<std::shared_ptr<DataTransferRepository>, qint64>
    dataTransferRepositoryProvider{[](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<DataTransferRepository>(ref.watch(apiClientProvider), facilityId);
    }};

// A plain provider rather than a family: the password repository takes no facility id, so one
// instance serves whichever facility is open.
const kit::Provider<std::shared_ptr<PasswordRepository>> passwordRepositoryProvider{
    [](kit::Ref& ref) {
        return std::make_shared<PasswordRepository>(ref.watch(apiClientProvider));
    }};

} // namespace zuvo
