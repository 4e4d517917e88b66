#pragma once

#include "core/src/providers.h"
#include "core/src/repositories/connect_repository.h"
#include "core/src/repositories/owner_repository.h"
#include "kit/state/provider_container.h"

#include <memory>

namespace zuvo {

// The owner's office and the integrations, one repository per facility id, kept for the run.
extern const kit::ProviderFamily<std::shared_ptr<ConnectRepository>, qint64>
    connectRepositoryProvider;
extern const kit::ProviderFamily<std::shared_ptr<OwnerRepository>, qint64> ownerRepositoryProvider;

} // namespace zuvo
