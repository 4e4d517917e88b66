#include "core/src/providers.h"

#include "kit/platform/secure_storage_keychain.h"

namespace zuvo {

const kit::Provider<std::shared_ptr<kit::SecureStorage>> secureStorageProvider{
    [](kit::Ref&) -> std::shared_ptr<kit::SecureStorage> {
        return std::make_shared<kit::KeychainSecureStorage>();
    }};

const kit::Provider<std::shared_ptr<TokenStorage>> tokenStorageProvider{
    [](kit::Ref& ref) { return std::make_shared<TokenStorage>(ref.watch(secureStorageProvider)); }};

const kit::Provider<std::shared_ptr<ApiClient>> apiClientProvider{[](kit::Ref& ref) {
    return std::make_shared<ApiClient>(ref.watch(tokenStorageProvider), ZuvoConfig::apiBaseUrl());
}};

const kit::Provider<std::shared_ptr<AuthRepository>> authRepositoryProvider{
    [](kit::Ref& ref) { return std::make_shared<AuthRepository>(ref.watch(apiClientProvider)); }};

} // namespace zuvo
