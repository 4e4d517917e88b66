/*
 * Builds the money repository of a facility id on the client shared through apiClientProvider.
 */
#include "core/src/providers_money.h"

namespace zuvo {

const kit::ProviderFamily<std::shared_ptr<FacilityMoneyRepository>, qint64> facilityMoneyProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<FacilityMoneyRepository>(ref.watch(apiClientProvider), facilityId);
    }};

} // namespace zuvo
