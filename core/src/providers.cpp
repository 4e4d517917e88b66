/*
 * Builds the API client on the keychain-backed token storage; the client watches
 * tokenStorageProvider, so an override of the storage reaches it too.
 */
#include "core/src/providers.h"

#include "kit/platform/secure_storage_keychain.h"

namespace zuvo {

const kit::Provider<std::shared_ptr<TokenStorage>> tokenStorageProvider{[](kit::Ref&) {
    return std::make_shared<TokenStorage>(std::make_shared<kit::KeychainSecureStorage>());
}};

const kit::Provider<std::shared_ptr<ApiClient>> apiClientProvider{
    [](kit::Ref& ref) { return std::make_shared<ApiClient>(ref.watch(tokenStorageProvider)); }};

} // namespace zuvo
