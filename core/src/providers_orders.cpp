#include "core/src/providers_orders.h"

namespace zuvo {

const kit::ProviderFamily<std::shared_ptr<ProviderOrderRepository>, qint64>
    providerOrderRepositoryProvider{[](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<ProviderOrderRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::ProviderFamily<std::shared_ptr<ProviderRepository>, qint64> providerRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<ProviderRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::Provider<std::shared_ptr<RegistrationRepository>> registrationRepositoryProvider{
    [](kit::Ref& ref) {
        return std::make_shared<RegistrationRepository>(ref.watch(apiClientProvider));
    }};

} // namespace zuvo
