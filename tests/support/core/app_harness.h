#pragma once

#include "core/src/api/api_client.h"
#include "core/src/api/token_storage.h"
#include "kit/platform/fake_secure_storage.h"
#include "kit/state/provider_container.h"
#include "tests/support/core/stand_in_server.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

namespace zuvo::test {

// The application's providers as the laboratory sets them up, talking to a stand-in server:
// the token under "zuvo.token.lab" in memory, the API client at the server's address. Build one
// per test; the container goes before the server.
class AppHarness {
public:
    static inline const QString tokenKey = QStringLiteral("zuvo.token.lab");

    // Further overrides (a screen's doubles) win over the harness's own.
    explicit AppHarness(std::vector<kit::Override> overrides = {});
    ~AppHarness();
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    StandInServer& server() { return *server_; }
    kit::ProviderContainer& container() { return *container_; }
    kit::FakeSecureStorage& storage() { return *storage_; }

    // The stand-in server's barrier through the application's client (StandInServer::settled);
    // before any client exists it waits for the events alone.
    bool settled();

    // Stores a token as a previous run would have left it.
    void storeToken(const QString& token);
    // The token in the secure storage, absent when none is stored.
    std::optional<QString> storedToken() const;

private:
    std::unique_ptr<StandInServer> server_;
    std::shared_ptr<kit::FakeSecureStorage> storage_;
    std::unique_ptr<kit::ProviderContainer> container_;
    std::weak_ptr<ApiClient> client_;
};

} // namespace zuvo::test
