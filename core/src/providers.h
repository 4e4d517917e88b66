#pragma once

#include "core/src/api/api_client.h"
#include "core/src/api/token_storage.h"
#include "kit/state/provider_container.h"

#include <memory>

namespace zuvo {

// The token storage on the system's keychain under the core's key.
extern const kit::Provider<std::shared_ptr<TokenStorage>> tokenStorageProvider;
// The one client of the web API.
extern const kit::Provider<std::shared_ptr<ApiClient>> apiClientProvider;

} // namespace zuvo
