#pragma once

#include "core/src/json/json.h"
#include "core/src/providers.h"
#include "core/src/repositories/account_repository.h"
#include "core/src/repositories/api_reads.h"
#include "core/src/repositories/delivery_repository.h"
#include "core/src/repositories/link_repository.h"
#include "core/src/repositories/market_repository.h"
#include "kit/state/provider_container.h"

#include <QtCore/QString>

#include <memory>

namespace zuvo {

// The repositories of the shared screens, kept for the whole run; the facility's ones per id.
extern const kit::Provider<std::shared_ptr<ApiReads>> apiReadsProvider;
extern const kit::Provider<std::shared_ptr<LinkRepository>> linkRepositoryProvider;
extern const kit::Provider<std::shared_ptr<AccountRepository>> accountRepositoryProvider;
extern const kit::ProviderFamily<std::shared_ptr<MarketRepository>, qint64>
    marketRepositoryProvider;
extern const kit::ProviderFamily<std::shared_ptr<DeliveryRepository>, qint64>
    deliveryRepositoryProvider;

// The answer of a GET of an API path that a repository built (MarketRepository::shiftPath, ...),
// dropped when no screen watches it. After a change a screen invalidates the path, so that every
// screen showing it reloads.
extern const kit::AsyncProviderFamily<Json, QString> getProvider;

} // namespace zuvo
