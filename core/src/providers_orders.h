#pragma once

#include "core/src/providers.h"
#include "core/src/repositories/provider_order_repository.h"
#include "core/src/repositories/provider_repository.h"
#include "core/src/repositories/registration_repository.h"
#include "kit/state/provider_container.h"

#include <memory>

namespace zuvo {

// One repository per facility id, kept for the whole run.
extern const kit::ProviderFamily<std::shared_ptr<ProviderOrderRepository>, qint64>
    providerOrderRepositoryProvider;
extern const kit::ProviderFamily<std::shared_ptr<ProviderRepository>, qint64>
    providerRepositoryProvider;
extern const kit::Provider<std::shared_ptr<RegistrationRepository>> registrationRepositoryProvider;

} // namespace zuvo
