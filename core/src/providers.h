#pragma once

#include "core/src/api/api_client.h"
#include "core/src/api/token_storage.h"
#include "core/src/repositories/auth_repository.h"
#include "kit/platform/secure_storage.h"
#include "kit/state/provider.h"

#include <memory>

// How the core's long-lived objects are made. Each lives for the container's whole run.
namespace zuvo {

// The platform's secure storage (the system keychain). Tests override it with an in-memory one.
extern const kit::Provider<std::shared_ptr<kit::SecureStorage>> secureStorageProvider;
// The bearer token under "zuvo.token.app" on secureStorageProvider; the laboratory overrides it
// with its own key.
extern const kit::Provider<std::shared_ptr<TokenStorage>> tokenStorageProvider;
// The one web API client, on tokenStorageProvider, at ZuvoConfig::apiBaseUrl().
extern const kit::Provider<std::shared_ptr<ApiClient>> apiClientProvider;
extern const kit::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider;

} // namespace zuvo
