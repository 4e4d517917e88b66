#pragma once

#include "core/src/providers.h"
#include "core/src/repositories/accounting_repository.h"
#include "kit/state/provider_container.h"

#include <memory>

namespace zuvo {

// The accounting repository, one per facility id, kept for the whole run.
extern const kit::ProviderFamily<std::shared_ptr<AccountingRepository>, qint64>
    accountingRepositoryProvider;

} // namespace zuvo
