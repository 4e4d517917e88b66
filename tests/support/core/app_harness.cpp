#include "tests/support/core/app_harness.h"

#include "core/src/providers.h"

namespace zuvo::test {

AppHarness::AppHarness(std::vector<kit::Override> overrides)
    : m_server(std::make_unique<StandInServer>()),
      m_storage(std::make_shared<kit::MemorySecureStorage>()) {
    const QString baseUrl = m_server->baseUrl();
    // The caller's overrides first: the first one that matches a provider wins.
    std::vector<kit::Override> all = std::move(overrides);
    // Nothing reaches the system keychain from a test.
    all.push_back(
        secureStorageProvider.overrideWithValue(std::shared_ptr<kit::SecureStorage>(m_storage)));
    all.push_back(tokenStorageProvider.overrideWith([](kit::Ref& ref) {
        return std::make_shared<TokenStorage>(ref.watch(secureStorageProvider), tokenKey);
    }));
    all.push_back(apiClientProvider.overrideWith([baseUrl](kit::Ref& ref) {
        return std::make_shared<ApiClient>(ref.watch(tokenStorageProvider), baseUrl);
    }));
    m_container = std::make_unique<kit::ProviderContainer>(std::move(all));
}

AppHarness::~AppHarness() {
    m_container.reset();
    m_server.reset();
}

void AppHarness::storeToken(const QString& token) {
    m_storage->values.insert(tokenKey, token);
}

std::optional<QString> AppHarness::storedToken() const {
    const auto found = m_storage->values.constFind(tokenKey);
    if (found == m_storage->values.cend())
        return std::nullopt;
    return *found;
}

} // namespace zuvo::test
