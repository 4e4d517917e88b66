/*
 * Replaces providers inside a single container and checks that reads, dependents and families go
 * through the replacement. Overrides are handed to the container's constructor, while the provider
 * constants themselves stay unchanged and are shared by the tests. They cover a fixed value,
 * another builder, one member of a family, and a notifier subclass. The async builders draw their
 * loads from a global FakeLoads that the fixture renews for each test, so a test decides when a
 * load ends and can count those started.
 */
#include "kit/state/provider_container.h"

#include "tests/kit/state/fake_loads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit_test::waitUntil;

struct Storage {
    std::string key;
};
struct Client {
    std::shared_ptr<Storage> storage;
};

const kit::Provider<std::shared_ptr<Storage>> storageProvider{
    [](kit::Ref&) { return std::make_shared<Storage>(Storage{"zuvo.token.app"}); }};
const kit::Provider<std::shared_ptr<Client>> clientProvider{
    [](kit::Ref& ref) { return std::make_shared<Client>(Client{ref.watch(storageProvider)}); }};

// Global because the provider lambdas capture nothing. It must be set before an async provider is
// built, which SetUp() sees to.
std::unique_ptr<kit_test::FakeLoads<int>> loads;
const kit::AsyncProvider<int> remoteProvider{[](kit::Ref&) { return loads->next(); }};

const kit::ProviderFamily<int, int> scaleProvider{[](kit::Ref&, int k) { return k; }};
const kit::AsyncProviderFamily<int, int> remoteScaleProvider{
    [](kit::Ref&, int) { return loads->next(); }};

class SessionNotifier : public kit::Notifier<bool> {
public:
    bool build(kit::Ref&) override { return false; }
};
class SignedInSession : public SessionNotifier {
public:
    bool build(kit::Ref&) override { return true; }
};
const kit::NotifierProvider<SessionNotifier> sessionProvider;

class OverrideTest : public ::testing::Test {
protected:
    void SetUp() override { loads = std::make_unique<kit_test::FakeLoads<int>>(); }
    // A test may leave a load unanswered, as the one for key 6 below, so what is pending is ended
    // here.
    void TearDown() override { loads->finishAll(); }
};

TEST_F(OverrideTest, PlainProviderSeenByItsDependents) {
    struct Case {
        const char* name;
        std::vector<kit::Override> overrides;
        std::string key;
    };
    const auto lab = std::make_shared<Storage>(Storage{"zuvo.token.lab"});
    const Case cases[] = {
        {"none", {}, "zuvo.token.app"},
        {"value", {storageProvider.overrideWithValue(lab)}, "zuvo.token.lab"},
        {"builder",
         {storageProvider.overrideWith(
             [](kit::Ref&) { return std::make_shared<Storage>(Storage{"built"}); })},
         "built"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::ProviderContainer container(c.overrides);
        // Reads the client, not the storage: the override has to reach a provider that was itself
        // left alone.
        EXPECT_EQ(container.read(clientProvider)->storage->key, c.key);
    }
}

TEST_F(OverrideTest, AsyncProviderByValueOrBuilder) {
    kit::ProviderContainer byValue({remoteProvider.overrideWithValue(3)});
    const auto& value = byValue.read(remoteProvider);
    EXPECT_FALSE(value.isLoading()) << "a value override has its data at once";
    EXPECT_EQ(*value.value(), 3);
    // No load was started, so the provider's own builder did not run.
    EXPECT_EQ(loads->started(), 0);

    kit::ProviderContainer byBuilder({remoteProvider.overrideWith(
        [](kit::Ref&) -> QCoro::Task<int> { co_return co_await loads->next() + 1; })});
    // Listening builds the provider and starts load 0, which the next line answers with 40; the
    // overriding coroutine adds 1, giving 41.
    auto s = byBuilder.listen(remoteProvider, nullptr, [] {});
    loads->succeed(0, 40);
    ASSERT_TRUE(waitUntil([&] { return !byBuilder.read(remoteProvider).isLoading(); }));
    EXPECT_EQ(*byBuilder.read(remoteProvider).value(), 41);
}

TEST_F(OverrideTest, MemberOverrideWinsOverTheFamilyOverride) {
    // Key 2 has two candidates, 200 from the family override and -2 from its own, and the member's
    // wins. Keys 1 and 3 fall back to the family. Key 6 has neither kind in the async family, so
    // it runs the original builder and keeps loading.
    kit::ProviderContainer container({
        scaleProvider.overrideWith([](kit::Ref&, int k) { return k * 100; }),
        scaleProvider(2).overrideWithValue(-2),
        remoteScaleProvider(5).overrideWithValue(55),
    });
    EXPECT_EQ(container.read(scaleProvider(1)), 100);
    EXPECT_EQ(container.read(scaleProvider(2)), -2);
    EXPECT_EQ(container.read(scaleProvider(3)), 300);
    EXPECT_EQ(*container.read(remoteScaleProvider(5)).value(), 55);
    EXPECT_TRUE(container.read(remoteScaleProvider(6)).isLoading());

    kit::ProviderContainer plain;
    EXPECT_EQ(plain.read(scaleProvider(2)), 2) << "overrides belong to one container";
}

TEST_F(OverrideTest, NotifierBySubclass) {
    kit::ProviderContainer container(
        {sessionProvider.overrideWith([] { return std::make_unique<SignedInSession>(); })});
    EXPECT_TRUE(container.read(sessionProvider));
    // The value true could come from elsewhere; the cast proves that the container holds the
    // subclass object.
    EXPECT_NE(dynamic_cast<SignedInSession*>(&container.notifier(sessionProvider)), nullptr);
}

} // namespace
