#include "lab/main/lab_overrides.h"

#include "core/src/api/token_storage.h"
#include "core/src/providers.h"
#include "kit/platform/secure_storage_keychain.h"

namespace zuvo::lab {

std::vector<kit::Override> labOverrides() {
    return {tokenStorageProvider.overrideWith([](kit::Ref&) {
        return std::make_shared<TokenStorage>(std::make_shared<kit::KeychainSecureStorage>(),
                                              QString::fromUtf16(kLabTokenKey));
    })};
}

} // namespace zuvo::lab
