/*
 * Checks how computed providers are built, cached, rebuilt and dropped as the notifiers they watch
 * change. The provider builders are captureless lambdas at namespace scope, so they count their
 * runs in the global probe, which SetUp() resets. A test writes to a source notifier, then
 * compares values, notifications and build counts. Some counts matter as much as the values, since
 * an extra build can still end in the right result. The graph includes a diamond, a provider that
 * switches its dependency, a cycle and a builder that fails on demand.
 */
#include "kit/state/provider_container.h"

#include "tests/kit/state/fake_loads.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

class IntNotifier : public kit::Notifier<int> {
public:
    int build(kit::Ref&) override { return 0; }
    void set(int value) { setState(value); }
};

class BoolNotifier : public kit::Notifier<bool> {
public:
    bool build(kit::Ref&) override { return true; }
    void set(bool value) { setState(value); }
};

struct Service {};

struct Probe {
    int doubledBuilds = 0;
    int sumBuilds = 0;
    int switchingBuilds = 0;
    int aDisposed = 0;
    // True by default, so failingProvider throws until a test clears this flag.
    bool failBuild = true;
    std::vector<std::pair<int, int>> sumInputs;
};
Probe probe;

const kit::NotifierProvider<IntNotifier> sourceProvider;

const kit::Provider<int> doubledProvider{[](kit::Ref& ref) {
    ++probe.doubledBuilds;
    return ref.watch(sourceProvider) * 2;
}};

// Integer division makes neighbouring inputs share a result, 2 / 2 and 3 / 2 both being 1. That
// gives a rebuild whose value does not change.
const kit::Provider<int> halfProvider{[](kit::Ref& ref) { return ref.watch(sourceProvider) / 2; }};

const kit::Provider<std::shared_ptr<Service>> serviceProvider{
    [](kit::Ref&) { return std::make_shared<Service>(); }};

// A diamond: sum depends on source twice, through left and right.
const kit::Provider<int> leftProvider{[](kit::Ref& ref) { return ref.watch(sourceProvider) + 1; }};
const kit::Provider<int> rightProvider{
    [](kit::Ref& ref) { return ref.watch(sourceProvider) * 10; }};
const kit::Provider<int> sumProvider{[](kit::Ref& ref) {
    ++probe.sumBuilds;
    const int left = ref.watch(leftProvider);
    const int right = ref.watch(rightProvider);
    // Records the inputs of each build, so a passing state with one old and one new side would be
    // caught even if a later build corrected the sum.
    probe.sumInputs.emplace_back(left, right);
    return left + right;
}};

// Watches one of two sources, chosen by a flag.
const kit::NotifierProvider<BoolNotifier> flagProvider;
const kit::NotifierProvider<IntNotifier> aSourceProvider;
const kit::NotifierProvider<IntNotifier> bSourceProvider;
const kit::Provider<int> aProvider{[](kit::Ref& ref) {
                                       // Registered anew by each build, before the watch, and
                                       // counted so that the test can see the provider being
                                       // dropped.
                                       ref.onDispose([] { ++probe.aDisposed; });
                                       return ref.watch(aSourceProvider);
                                   },
                                   kit::Lifetime::AutoDispose};
const kit::Provider<int> bProvider{[](kit::Ref& ref) { return ref.watch(bSourceProvider); },
                                   kit::Lifetime::AutoDispose};
// The conditional evaluates one branch, so a build watches the flag and either a or b, not both.
const kit::Provider<int> switchingProvider{[](kit::Ref& ref) {
    ++probe.switchingBuilds;
    return ref.watch(flagProvider) ? ref.watch(aProvider) : ref.watch(bProvider);
}};

// The two builders name each other, so one provider has to be declared before it is defined; for a
// const object that takes extern.
extern const kit::Provider<int> cycleBProvider;
const kit::Provider<int> cycleAProvider{[](kit::Ref& ref) { return ref.watch(cycleBProvider); }};
const kit::Provider<int> cycleBProvider{[](kit::Ref& ref) { return ref.watch(cycleAProvider); }};

const kit::Provider<int> failingProvider{[](kit::Ref&) {
    if (probe.failBuild)
        throw std::runtime_error("no value");
    return 7;
}};

class PlainProviderTest : public ::testing::Test {
protected:
    // Also wipes counts added while the previous test's container was being destroyed.
    void SetUp() override { probe = Probe{}; }

    kit::ProviderContainer container;
};

TEST_F(PlainProviderTest, BuildsOnceAndKeepsTheSameObject) {
    const auto first = container.read(serviceProvider);
    EXPECT_EQ(container.read(doubledProvider), 0);
    EXPECT_EQ(container.read(doubledProvider), 0);
    EXPECT_EQ(probe.doubledBuilds, 1);

    // Keep-alive: nobody listens, yet the value survives the event loop.
    kit_test::turnEventLoop();
    // first holds a reference, so a rebuilt Service could not reuse its address and pass for the
    // same one.
    EXPECT_EQ(container.read(serviceProvider), first);
    EXPECT_EQ(probe.doubledBuilds, 1);
}

TEST_F(PlainProviderTest, WatchedChangeRebuildsAndNotifiesOnlyWhenTheValueDiffers) {
    struct Case {
        int from;
        int to;
        bool doubledNotifies;
        bool halfNotifies;
    };
    const Case cases[] = {
        {0, 1, true, false}, // half stays 0
        {1, 2, true, true},
        {2, 3, true, false},
        {3, 3, false, false}, // same state: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
        // A container per case, so that no state or listener carries over from the previous row.
        kit::ProviderContainer local;
        // Set before the listeners exist, so the step to the starting value is not among the calls
        // they record.
        local.notifier(sourceProvider).set(c.from);
        std::vector<int> doubledSeen;
        std::vector<int> halfSeen;
        auto d = local.listen(doubledProvider, nullptr, [&](int v) { doubledSeen.push_back(v); });
        auto h = local.listen(halfProvider, nullptr, [&](int v) { halfSeen.push_back(v); });

        local.notifier(sourceProvider).set(c.to);

        EXPECT_EQ(doubledSeen.size(), c.doubledNotifies ? 1u : 0u);
        if (c.doubledNotifies) {
            EXPECT_EQ(doubledSeen.front(), c.to * 2);
        }
        EXPECT_EQ(halfSeen.size(), c.halfNotifies ? 1u : 0u);
        EXPECT_EQ(local.read(halfProvider), c.to / 2);
    }
}

TEST_F(PlainProviderTest, SharedPointerValuesCompareByIdentity) {
    std::vector<std::shared_ptr<Service>> seen;
    auto s = container.listen(serviceProvider, nullptr,
                              [&](const std::shared_ptr<Service>& v) { seen.push_back(v); });
    const auto first = container.read(serviceProvider);

    // The new Service has the same empty content as the old one, but the pointer differs, and that
    // is enough to notify.
    container.invalidate(serviceProvider);

    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen.front(), first);
    EXPECT_EQ(container.read(serviceProvider), seen.front());
}

TEST_F(PlainProviderTest, DiamondRebuildsOnceWithConsistentInputs) {
    std::vector<int> sums;
    auto s = container.listen(sumProvider, nullptr, [&](int v) { sums.push_back(v); });
    // Listening has already built the sum once, from source 0: left 1, right 0. The later count of
    // 3 is this build plus one for each write.
    ASSERT_EQ(probe.sumBuilds, 1);

    container.notifier(sourceProvider).set(1);
    container.notifier(sourceProvider).set(2);

    EXPECT_EQ(probe.sumBuilds, 3);
    // Source 1 gives 2 + 10 = 12 and source 2 gives 3 + 20 = 23.
    EXPECT_EQ(sums, (std::vector<int>{12, 23}));
    // left is source + 1 and right is source * 10, so right equals (left - 1) * 10 whenever both
    // come from the same source value. A new left of 2 with the old right of 0 would break this.
    for (const auto& [left, right] : probe.sumInputs)
        EXPECT_EQ(right, (left - 1) * 10) << "sum saw one side before the other changed";
}

TEST_F(PlainProviderTest, ListenerOfASourceReadsFreshDependents) {
    // Builds doubledProvider at source 0 and keeps it in use, so there is an old value of 0 that
    // the listener could wrongly read.
    auto watch = container.listen(doubledProvider, nullptr, [] {});
    int seenInListener = -1;
    auto s = container.listen(sourceProvider, nullptr,
                              [&] { seenInListener = container.read(doubledProvider); });

    container.notifier(sourceProvider).set(5);

    EXPECT_EQ(seenInListener, 10);
}

TEST_F(PlainProviderTest, DependenciesFollowTheLatestBuild) {
    auto s = container.listen(switchingProvider, nullptr, [] {});
    // The flag starts as true, so a is the branch being watched.
    container.notifier(aSourceProvider).set(1);
    EXPECT_EQ(container.read(switchingProvider), 1);

    container.notifier(flagProvider).set(false); // now watches b only
    container.notifier(bSourceProvider).set(5);
    EXPECT_EQ(container.read(switchingProvider), 5);

    // Taken after the switch to b has been read, so that a further build could come only from the
    // write to a below.
    const int builds = probe.switchingBuilds;
    container.notifier(aSourceProvider).set(2);
    EXPECT_EQ(probe.switchingBuilds, builds) << "an old dependency still rebuilds it";

    // a is auto-dispose and nobody watches it any more.
    EXPECT_TRUE(container.exists(aProvider));
    // The callback may have run for earlier builds of a, so the check is on the difference.
    const int disposedBefore = probe.aDisposed;
    kit_test::turnEventLoop();
    EXPECT_FALSE(container.exists(aProvider));
    EXPECT_EQ(probe.aDisposed, disposedBefore + 1);

    container.notifier(flagProvider).set(true);
    // aSourceProvider is not auto-dispose and kept the 2 written while nobody watched it, so the
    // rebuilt a picks that up.
    EXPECT_EQ(container.read(switchingProvider), 2);
}

TEST_F(PlainProviderTest, CycleIsAnErrorNotARecursion) {
    EXPECT_THROW(container.read(cycleAProvider), std::logic_error);
}

TEST_F(PlainProviderTest, FailedBuildRethrowsUntilInvalidated) {
    EXPECT_THROW(container.read(failingProvider), std::runtime_error);
    // The second read must fail in the same way rather than return a default or a half-built
    // value.
    EXPECT_THROW(container.read(failingProvider), std::runtime_error);

    // Cleared before invalidating, so the rebuild sees the new flag whether it runs at once or on
    // the next read.
    probe.failBuild = false;
    container.invalidate(failingProvider);

    EXPECT_EQ(container.read(failingProvider), 7);
}

} // namespace
