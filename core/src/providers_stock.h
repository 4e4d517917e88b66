#pragma once

#include "core/src/providers.h"
#include "core/src/repositories/crm_repository.h"
#include "core/src/repositories/data_transfer_repository.h"
#include "core/src/repositories/supplies_repository.h"
#include "core/src/repositories/zones_repository.h"
#include "kit/state/provider_container.h"

#include <memory>

namespace zuvo {

// The repositories of the stock, leads, zones and data screens, one per facility id, kept for
// the whole run.
extern const kit::ProviderFamily<std::shared_ptr<SuppliesRepository>, qint64>
    suppliesRepositoryProvider;
extern const kit::ProviderFamily<std::shared_ptr<CrmRepository>, qint64> crmRepositoryProvider;
extern const kit::ProviderFamily<std::shared_ptr<ZonesRepository>, qint64> zonesRepositoryProvider;
extern const kit::ProviderFamily<std::shared_ptr<DataTransferRepository>, qint64>
    dataTransferRepositoryProvider;
extern const kit::Provider<std::shared_ptr<PasswordRepository>> passwordRepositoryProvider;

} // namespace zuvo
