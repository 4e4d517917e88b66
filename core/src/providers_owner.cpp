/*
 * Builds the integrations and owner repositories on the shared API client, each bound to the
 * facility id that serves as its family key.
 */
#include "core/src/providers_owner.h"

namespace zuvo {

const kit::ProviderFamily<std::shared_ptr<ConnectRepository>, qint64> connectRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<ConnectRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::ProviderFamily<std::shared_ptr<OwnerRepository>, qint64> ownerRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<OwnerRepository>(ref.watch(apiClientProvider), facilityId);
    }};

} // namespace zuvo
