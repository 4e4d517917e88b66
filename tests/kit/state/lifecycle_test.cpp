/*
 * Tests when a container builds, keeps and drops providers. Builders count their runs and their
 * dispose callbacks append names to the global probe, so both the moment and the order of disposal
 * can be checked. Disposal of an unwatched provider waits for the event loop, so the tests look at
 * the container before and after turnEventLoop(); disposing or destroying the container acts at
 * once.
 */
#include "kit/state/provider_container.h"

#include "tests/kit/state/fake_loads.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using kit_test::turnEventLoop;

class BoolNotifier : public kit::Notifier<bool> {
public:
    bool build(kit::Ref&) override { return false; }
    void set(bool value) { setState(value); }
};

struct Probe {
    int builds = 0;
    int disposed = 0;
    int keptBuilds = 0;
    std::vector<std::string> disposals;
    std::unique_ptr<kit_test::FakeLoads<int>> loads;
};
Probe probe;

// The value is the number of the build, so reading 2 proves a rebuild. No lifetime is given, and
// the tests expect it to outlive a turn without listeners.
const kit::Provider<int> keptProvider{[](kit::Ref&) { return ++probe.keptBuilds; }};

const kit::Provider<int> screenProvider{[](kit::Ref& ref) {
                                            ++probe.builds;
                                            ref.onDispose([] { ++probe.disposed; });
                                            return 1;
                                        },
                                        kit::Lifetime::AutoDispose};

// The middle of a chain: outerProvider watches this one, and this one watches keptProvider. The
// two auto-disposed links should go together while the kept end stays.
const kit::Provider<int> innerProvider{[](kit::Ref& ref) {
                                           ref.onDispose(
                                               [] { probe.disposals.push_back("inner"); });
                                           return ref.watch(keptProvider);
                                       },
                                       kit::Lifetime::AutoDispose};
const kit::Provider<int> outerProvider{[](kit::Ref& ref) {
                                           ref.onDispose(
                                               [] { probe.disposals.push_back("outer"); });
                                           return ref.watch(innerProvider);
                                       },
                                       kit::Lifetime::AutoDispose};

// No lifetime is given here either, yet the tests expect this async provider to be dropped at a
// turn once nothing watches it.
const kit::AsyncProvider<int> listProvider{[](kit::Ref& ref) {
    ref.onDispose([] { probe.disposals.push_back("list"); });
    return probe.loads->next();
}};

// A chain built in one read, and an unrelated provider built after it.
const kit::Provider<int> storageProvider{[](kit::Ref& ref) {
    ref.onDispose([] { probe.disposals.push_back("storage"); });
    return 1;
}};
const kit::Provider<int> clientProvider{[](kit::Ref& ref) {
    ref.onDispose([] { probe.disposals.push_back("client"); });
    return ref.watch(storageProvider) + 1;
}};
// Registers two callbacks to show that one provider's callbacks run in reverse order.
const kit::Provider<int> repositoryProvider{[](kit::Ref& ref) {
    ref.onDispose([] { probe.disposals.push_back("repository.first"); });
    ref.onDispose([] { probe.disposals.push_back("repository.second"); });
    return ref.watch(clientProvider) + 1;
}};
const kit::Provider<int> clockProvider{[](kit::Ref& ref) {
    ref.onDispose([] { probe.disposals.push_back("clock"); });
    return 0;
}};

// Built before late, and watching it only after a rebuild.
const kit::NotifierProvider<BoolNotifier> flagProvider;
const kit::Provider<int> lateProvider{[](kit::Ref& ref) {
    ref.onDispose([] { probe.disposals.push_back("late"); });
    return 5;
}};
// While the flag is false, lateProvider is not read at all. After the flag turns true, this
// provider depends on one that was built after it, so build order alone no longer gives the right
// order of disposal.
const kit::Provider<int> earlyProvider{[](kit::Ref& ref) {
    ref.onDispose([] { probe.disposals.push_back("early"); });
    return ref.watch(flagProvider) ? ref.watch(lateProvider) : 0;
}};

class LifecycleTest : public kit_test::ProbeFixture<Probe, probe> {};

// The provider must survive close() itself and go only at the next turn, which leaves time for
// another listener to arrive.
TEST_F(LifecycleTest, AutoDisposeWaitsForTheEventLoop) {
    auto s = container.listen(screenProvider, nullptr, [] {});
    s.close();

    EXPECT_TRUE(container.exists(screenProvider));
    EXPECT_EQ(probe.disposed, 0);
    turnEventLoop();
    EXPECT_FALSE(container.exists(screenProvider));
    EXPECT_EQ(probe.disposed, 1);

    EXPECT_EQ(container.read(screenProvider), 1);
    EXPECT_EQ(probe.builds, 2) << "a later read builds it afresh";
}

TEST_F(LifecycleTest, NewListenerBeforeTheTurnCancelsTheDisposal) {
    auto first = container.listen(screenProvider, nullptr, [] {});
    first.close();
    auto second = container.listen(screenProvider, nullptr, [] {});

    turnEventLoop();

    EXPECT_TRUE(container.exists(screenProvider));
    EXPECT_EQ(probe.disposed, 0);
    // Still one build: the second listener took over the existing instance instead of a new one.
    EXPECT_EQ(probe.builds, 1);
}

// A plain read builds a provider without holding it, so the lifetime decides what is left after
// the turn.
TEST_F(LifecycleTest, ReadWithoutAListenerIsDroppedAtTheNextTurn) {
    container.read(screenProvider);
    container.read(keptProvider);
    turnEventLoop();

    EXPECT_FALSE(container.exists(screenProvider));
    EXPECT_TRUE(container.exists(keptProvider));
}

// Invalidating marks the provider as out of date but starts no work while nobody listens. The kept
// provider stays at one build until the next read makes the second.
TEST_F(LifecycleTest, InvalidatingAnUnwatchedProviderRebuildsOnlyWhenReadAgain) {
    container.read(listProvider);
    container.invalidate(listProvider);
    EXPECT_EQ(probe.loads->started(), 1) << "an unwatched list must not reload";
    turnEventLoop();
    EXPECT_FALSE(container.exists(listProvider));

    container.read(keptProvider);
    container.invalidate(keptProvider);
    EXPECT_EQ(probe.keptBuilds, 1);
    EXPECT_EQ(container.read(keptProvider), 2);
}

TEST_F(LifecycleTest, DisposalCascadesToWhatOnlyTheDisposedProviderWatched) {
    auto s = container.listen(outerProvider, nullptr, [] {});
    s.close();
    turnEventLoop();

    EXPECT_FALSE(container.exists(outerProvider));
    EXPECT_FALSE(container.exists(innerProvider));
    EXPECT_TRUE(container.exists(keptProvider)) << "keep-alive";
    // The dependent goes before what it watched, so outer's callback runs while inner still
    // exists.
    EXPECT_EQ(probe.disposals, (std::vector<std::string>{"outer", "inner"}));
}

// Closing inner's own listener leaves it watched by outer, which still has a listener, and that is
// enough to keep it.
TEST_F(LifecycleTest, WatchedByAnotherProviderIsNotDisposed) {
    auto outer = container.listen(outerProvider, nullptr, [] {});
    auto inner = container.listen(innerProvider, nullptr, [] {});
    inner.close();
    turnEventLoop();

    EXPECT_TRUE(container.exists(innerProvider));
    EXPECT_TRUE(probe.disposals.empty());
}

TEST_F(LifecycleTest, DisposeRunsDependentsFirstThenNewestFirst) {
    // This one read builds repository, client and storage; clock, early and late are then built in
    // that order.
    container.read(repositoryProvider);
    container.read(clockProvider);
    container.read(earlyProvider);
    container.read(lateProvider);
    container.notifier(flagProvider).set(true);
    EXPECT_EQ(container.read(earlyProvider), 5); // early now watches the newer late
    // Leaves only what dispose() records to be compared below.
    probe.disposals.clear();

    container.dispose();

    // Newest first would put late ahead of early, but early now watches it and so goes first. Then
    // come late, clock, and the chain from repository down to storage, with repository's second
    // callback before its first.
    EXPECT_EQ(probe.disposals,
              (std::vector<std::string>{"early", "late", "clock", "repository.second",
                                        "repository.first", "client", "storage"}));
    EXPECT_TRUE(container.isDisposed());
    EXPECT_THROW(container.read(clockProvider), std::logic_error);

    container.dispose();
    // Seven entries are the six providers, with repository counted twice; a second dispose() adds
    // none.
    EXPECT_EQ(probe.disposals.size(), 7u) << "dispose twice";
}

TEST_F(LifecycleTest, DestroyingTheContainerDisposesEverything) {
    {
        // A container of its own, so that leaving the block runs the destructor while the global
        // probe is still there to take the names.
        kit::ProviderContainer local;
        local.read(repositoryProvider);
        // Its load is still waiting when the container goes; TearDown ends it afterwards.
        local.read(listProvider);
    }
    EXPECT_EQ(probe.disposals, (std::vector<std::string>{"list", "repository.second",
                                                         "repository.first", "client", "storage"}));
}

// Destroying the context object must end the subscription as close() would: no more calls, and the
// provider, now unwatched, is dropped at the next turn.
TEST_F(LifecycleTest, DestroyedContextStopsItsListener) {
    auto context = std::make_unique<QObject>();
    int calls = 0;
    auto s = container.listen(screenProvider, context.get(), [&] { ++calls; });

    context.reset();

    EXPECT_FALSE(s.active());
    container.invalidate(screenProvider);
    EXPECT_EQ(calls, 0);
    turnEventLoop();
    EXPECT_FALSE(container.exists(screenProvider));
}

} // namespace
