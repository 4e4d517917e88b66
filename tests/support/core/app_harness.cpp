#include "tests/support/core/app_harness.h"

#include "core/src/providers.h"
#include "tests/support/core/wait_until.h"

namespace zuvo::test {

AppHarness::AppHarness(std::vector<kit::Override> overrides)
    : server_(std::make_unique<StandInServer>()),
      storage_(std::make_shared<kit::FakeSecureStorage>()) {
    const QString baseUrl = server_->baseUrl();
    // The caller's overrides first: the first one that matches a provider wins.
    std::vector<kit::Override> all = std::move(overrides);
    // Nothing reaches the system keychain from a test.
    all.push_back(
        secureStorageProvider.overrideWithValue(std::shared_ptr<kit::SecureStorage>(storage_)));
    all.push_back(tokenStorageProvider.overrideWith([](kit::Ref& ref) {
        return std::make_shared<TokenStorage>(ref.watch(secureStorageProvider), tokenKey);
    }));
    all.push_back(apiClientProvider.overrideWith([this, baseUrl](kit::Ref& ref) {
        auto client = std::make_shared<ApiClient>(ref.watch(tokenStorageProvider), baseUrl);
        client_ = client;
        return client;
    }));
    container_ = std::make_unique<kit::ProviderContainer>(std::move(all));
}

AppHarness::~AppHarness() {
    container_.reset();
    // A request still on the wire holds the client: let it end while the server still answers,
    // so that no client, and no network thread of its own, outlives the test.
    waitUntil([this] { return client_.expired(); }, std::chrono::seconds(5));
    server_.reset();
}

bool AppHarness::settled() {
    if (const std::shared_ptr<ApiClient> client = client_.lock())
        return server_->settled(*client);
    return waitUntil([this] { return server_->unanswered() == 0; }) && eventsSettled();
}

void AppHarness::storeToken(const QString& token) {
    storage_->values.insert(tokenKey, token);
}

std::optional<QString> AppHarness::storedToken() const {
    const auto found = storage_->values.constFind(tokenKey);
    if (found == storage_->values.cend())
        return std::nullopt;
    return *found;
}

} // namespace zuvo::test
