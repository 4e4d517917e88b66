/*
 * Checks how the core providers are wired together and which storage key the token lives under.
 * The sharing test and the harness test use AppHarness, which already carries the laboratory's
 * key. The key test builds its own container instead, so that it can leave that override out and
 * see the core's default.
 */
#include "tests/lab/session/session_fixture.h"

using namespace zuvo;
using namespace zuvo::test;

TEST(CoreProvidersTest, EveryReaderSharesOneInstance) {
    AppHarness app;
    auto& c = app.container();
    const auto repository = c.read(authRepositoryProvider);
    EXPECT_EQ(c.read(authRepositoryProvider), repository);
    // Follows the chain from repository to client to token storage: each link has to be the object
    // the container itself hands out, or a token written through one would go unnoticed by
    // another.
    EXPECT_EQ(repository->api(), c.read(apiClientProvider));
    EXPECT_EQ(c.read(apiClientProvider)->tokenStorage(), c.read(tokenStorageProvider));
    EXPECT_EQ(c.read(apiClientProvider)->baseUrl(), app.server().baseUrl());
}

TEST(CoreProvidersTest, TheCoreKeyIsReplacedByTheLaboratorysOverride) {
    struct Case {
        const char* name;
        bool labOverride;
        QString usedKey;
    };
    const std::vector<Case> cases = {
        {"the laboratory", true, QStringLiteral("zuvo.token.lab")},
        {"the core alone", false, QStringLiteral("zuvo.token.app")},
    };
    for (const Case& c : cases) {
        // Declared before the container, so it is destroyed after it and outlives the client that
        // talks to it.
        StandInServer server;
        server.on(method("POST"), QStringLiteral("/auth/login"),
                  loginAnswer("new-token", userJson(1, {membershipJson(4)})));
        server.on(method("GET"), QStringLiteral("/me"),
                  userAnswer(userJson(1, {membershipJson(4)})));
        // The test keeps its own pointer to the storage, to inspect and empty the map the
        // container works with.
        const auto storage = std::make_shared<kit::FakeSecureStorage>();
        // Both tokens are there; only the one under the used key may be sent.
        storage->values.insert(QStringLiteral("zuvo.token.lab"), QStringLiteral("lab-token"));
        storage->values.insert(QStringLiteral("zuvo.token.app"), QStringLiteral("app-token"));
        const QString baseUrl = server.baseUrl();
        std::vector<kit::Override> overrides = {
            secureStorageProvider.overrideWithValue(std::shared_ptr<kit::SecureStorage>(storage)),
            apiClientProvider.overrideWith([baseUrl](kit::Ref& ref) {
                return std::make_shared<ApiClient>(ref.watch(tokenStorageProvider), baseUrl);
            }),
        };
        // Without this override the core's own tokenStorageProvider is used, which is expected to
        // choose "zuvo.token.app".
        if (c.labOverride)
            overrides.push_back(tokenStorageProvider.overrideWith([](kit::Ref& ref) {
                return std::make_shared<TokenStorage>(ref.watch(secureStorageProvider),
                                                      QStringLiteral("zuvo.token.lab"));
            }));
        kit::ProviderContainer container(std::move(overrides));

        EXPECT_EQ(container.read(tokenStorageProvider)->key(), c.usedKey) << c.name;
        runTask(container.read(authRepositoryProvider)->me());
        // ASSERT, since front() on an empty list would be invalid.
        ASSERT_EQ(server.requests().size(), 1) << c.name;
        EXPECT_EQ(server.requests().front().header("Authorization"),
                  "Bearer " + QByteArray(c.labOverride ? "lab-token" : "app-token"))
            << c.name;

        // A sign-in writes the new token under the used key only.
        storage->values.clear();
        // The session is first built here, after the storage was emptied, so a key found
        // afterwards was written during this sign-in.
        runTask(container.notifier(lab::sessionProvider)
                    .login(QStringLiteral("a@lab.eg"), QStringLiteral("secret")));
        EXPECT_EQ(storage->values.keys(), QStringList{c.usedKey}) << c.name;
        EXPECT_EQ(storage->values.value(c.usedKey), QStringLiteral("new-token")) << c.name;
    }
}

TEST(AppHarnessTest, PreStoresTheLaboratorysToken) {
    AppHarness app;
    app.storeToken(QStringLiteral("t-1"));
    EXPECT_EQ(app.storage().values.keys(), QStringList{QStringLiteral("zuvo.token.lab")});
    EXPECT_EQ(app.storedToken(), QStringLiteral("t-1"));
    // Reads through TokenStorage as well, which shows that the value storeToken puts straight into
    // the map is one the application can read.
    EXPECT_EQ(runTask(app.container().read(tokenStorageProvider)->read()), QStringLiteral("t-1"));
}
