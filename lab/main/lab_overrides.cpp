/*
 * Builds the token storage from the watched secure storage and kLabTokenKey, the key under which
 * labMain starts its early read of the token.
 */
#include "lab/main/lab_overrides.h"

#include "core/src/api/token_storage.h"
#include "core/src/providers.h"
#include "kit/state/provider_container.h"

namespace zuvo::lab {

std::vector<kit::Override> labOverrides() {
    return {tokenStorageProvider.overrideWith([](kit::Ref& ref) {
        return std::make_shared<TokenStorage>(ref.watch(secureStorageProvider),
                                              QString::fromUtf16(kLabTokenKey));
    })};
}

} // namespace zuvo::lab
