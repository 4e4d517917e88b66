/*
 * Builds the accounting repository of a facility id on the client shared through
 * apiClientProvider.
 */
#include "core/src/providers_accounting.h"

namespace zuvo {

const kit::ProviderFamily<std::shared_ptr<AccountingRepository>, qint64>
    accountingRepositoryProvider{[](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<AccountingRepository>(ref.watch(apiClientProvider), facilityId);
    }};

} // namespace zuvo
