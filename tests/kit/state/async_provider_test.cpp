/*
 * Tests how a kit::AsyncProvider's value moves between loading, data and error while the test
 * decides when each load ends. Builders take their loads from the global probe's FakeLoads, so a
 * load's index is its place in the order of starting. A test listens or reads through a container,
 * ends a load by index, then turns the event loop until the state it expects appears. The probe
 * also records what the builders saw, and it has to be filled before a provider is read, because
 * the builders dereference probe.loads.
 */
#include "kit/state/provider_container.h"

#include "tests/kit/state/fake_loads.h"

#include <QtCore/QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using kit_test::failureOf;
using kit_test::FakeLoads;
using kit_test::messageOf;
using kit_test::waitUntil;

class IntNotifier : public kit::Notifier<int> {
public:
    int build(kit::Ref&) override { return 0; }
    void set(int value) { setState(value); }
};

// State the captureless builders share with the test bodies. It is replaced as a whole before each
// test, so load indexes and counters start from zero there, but they run on across the passes of a
// loop inside one test.
struct Probe {
    std::unique_ptr<FakeLoads<int>> loads;
    int disposed = 0;
    // The source value each build of filteredProvider read, in build order.
    std::vector<int> sourcesSeen;
    // What ref.mounted() said each time a lateWatchProvider load came back from its await; false
    // marks a load whose build had been replaced.
    std::vector<bool> mountedAfterLoad;
    std::vector<std::function<void(int)>> early; // of each build, in order
};
Probe probe;

// Takes one new load per build, so counting started loads also counts builds as long as a test
// uses no other loading provider.
const kit::AsyncProvider<int> listProvider{[](kit::Ref& ref) {
    ref.onDispose([] { ++probe.disposed; });
    return probe.loads->next();
}};

const kit::NotifierProvider<IntNotifier> sourceProvider;

// Watches the source before it asks for a load, so the dependency exists from the start of the
// build and a source change can replace a load that is still running.
const kit::AsyncProvider<int> filteredProvider{[](kit::Ref& ref) {
    probe.sourcesSeen.push_back(ref.watch(sourceProvider));
    return probe.loads->next();
}};

// Uses its Ref after the await: only a load that still counts may.
const kit::AsyncProvider<int> lateWatchProvider{[](kit::Ref& ref) -> QCoro::Task<int> {
    const int loaded = co_await probe.loads->next();
    // Recorded before the watch below, so the reading is kept even when that watch does not return
    // normally.
    probe.mountedAfterLoad.push_back(ref.mounted());
    co_return loaded + ref.watch(sourceProvider);
}};

// Gives its first rows early through the last function in probe.early.
const kit::AsyncProvider<int> earlyProvider{[](kit::Ref& ref) {
    // Stored rather than called, so a test can use it during the load, after the load has ended,
    // or after a later build has taken over.
    probe.early.push_back(kit::early<int>(ref));
    return probe.loads->next();
}};

class AsyncProviderTest : public ::testing::Test {
protected:
    // The probe gets its loads before any provider can be read. A new FakeLoads per test is what
    // lets the tests name their first load 0.
    void SetUp() override {
        probe = Probe{};
        probe.loads = std::make_unique<FakeLoads<int>>();
        container = std::make_unique<kit::ProviderContainer>();
    }
    // Runs while the container member still exists, unless the test reset it, so loads left
    // waiting resume against a live container before the fixture is destroyed.
    void TearDown() override { probe.loads->finishAll(); }

    FakeLoads<int>& loads() { return *probe.loads; }
    // Reads afresh on each call, so the wait conditions see the current state. The container must
    // not be null here.
    const kit::AsyncValue<int>& list() { return container->read(listProvider); }

    std::unique_ptr<kit::ProviderContainer> container;
};

// The four flags are checked together because a first load has nothing earlier to show: it is
// loading, yet neither refreshing nor reloading.
TEST_F(AsyncProviderTest, FirstLoadEndsInDataOrError) {
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "success" : "failure");
        container = std::make_unique<kit::ProviderContainer>();
        std::vector<kit::AsyncValue<int>> seen;
        auto s = container->listen(listProvider, nullptr,
                                   [&](const kit::AsyncValue<int>& v) { seen.push_back(v); });
        // The container is new in each pass but the loads are not: the first pass uses load 0, the
        // second load 1.
        const int index = loads().started() - 1;

        EXPECT_TRUE(list().isLoading());
        EXPECT_FALSE(list().hasValue());
        EXPECT_FALSE(list().hasError());
        EXPECT_FALSE(list().isRefreshing());
        EXPECT_FALSE(list().isReloading());

        if (succeeds)
            loads().succeed(index, 5);
        else
            loads().fail(index, "boom");
        // succeed() and fail() only open the gate; the outcome reaches the provider once the event
        // loop runs, hence the wait before the checks.
        ASSERT_TRUE(waitUntil([&] { return !list().isLoading(); }));

        // The listener hears of the outcome alone. The initial loading state is not reported to
        // it.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen.front(), list());
        if (succeeds) {
            ASSERT_TRUE(list().hasValue());
            EXPECT_EQ(*list().value(), 5);
            EXPECT_FALSE(list().hasError());
        } else {
            EXPECT_FALSE(list().hasValue());
            ASSERT_TRUE(list().hasError());
            EXPECT_EQ(messageOf(list().error()), "boom");
        }
    }
}

// Runs each pairing of an earlier outcome with a reload outcome. While the reload runs, the old
// data or the old error stays visible and the value counts as refreshing; afterwards the new
// outcome decides.
TEST_F(AsyncProviderTest, InvalidatedValueKeepsItsEarlierOutcomeThroughTheReload) {
    struct Case {
        bool earlierSucceeds;
        bool reloadSucceeds;
    };
    const Case cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "earlier " << c.earlierSucceeds << ", reload " << c.reloadSucceeds);
        container = std::make_unique<kit::ProviderContainer>();
        auto s = container->listen(listProvider, nullptr, [] {});
        // Each case uses two loads, so this is 0, 2, 4 and 6 over the four cases, and the reload
        // is always first + 1.
        const int first = loads().started() - 1;
        if (c.earlierSucceeds)
            loads().succeed(first, 1);
        else
            loads().fail(first, "earlier");
        ASSERT_TRUE(waitUntil([&] { return !list().isLoading(); }));

        container->invalidate(listProvider);

        // Checked before any read, so the invalidation itself must have started the load. In the
        // second case first is 2 and the count must be 4.
        ASSERT_EQ(loads().started(), first + 2) << "a watched value reloads at once";
        EXPECT_TRUE(list().isLoading());
        EXPECT_TRUE(list().isRefreshing());
        EXPECT_FALSE(list().isReloading());
        EXPECT_EQ(list().hasValue(), c.earlierSucceeds);
        EXPECT_EQ(list().hasError(), !c.earlierSucceeds);

        if (c.reloadSucceeds)
            loads().succeed(first + 1, 2);
        else
            loads().fail(first + 1, "reload");
        ASSERT_TRUE(waitUntil([&] { return !list().isLoading(); }));

        EXPECT_FALSE(list().isRefreshing());
        if (c.reloadSucceeds) {
            ASSERT_TRUE(list().hasValue());
            EXPECT_EQ(*list().value(), 2);
            EXPECT_FALSE(list().hasError());
        } else {
            // For {true, false} the value ends with the error "reload" beside the old data 1; for
            // {false, false} it has only the newer error.
            ASSERT_TRUE(list().hasError());
            EXPECT_EQ(messageOf(list().error()), "reload");
            // A failed reload still carries the data of the last successful load.
            EXPECT_EQ(list().hasValue(), c.earlierSucceeds);
            if (c.earlierSucceeds) {
                EXPECT_EQ(*list().value(), 1);
            }
        }
    }
}

// Refreshing needs an earlier outcome to keep. Here load 0 has not ended when the second build
// begins, so the value still looks like a first load. Both loads are left waiting for TearDown to
// end.
TEST_F(AsyncProviderTest, InvalidatingDuringTheFirstLoadIsNoRefresh) {
    auto s = container->listen(listProvider, nullptr, [] {});
    container->invalidate(listProvider);

    EXPECT_TRUE(list().isLoading());
    EXPECT_FALSE(list().isRefreshing());
    EXPECT_FALSE(list().hasValue());
}

TEST_F(AsyncProviderTest, WatchedChangeReloadsWithTheSpinner) {
    auto s = container->listen(filteredProvider, nullptr, [] {});
    loads().succeed(0, 10);
    ASSERT_TRUE(waitUntil([&] { return !container->read(filteredProvider).isLoading(); }));

    // The kept 10 was loaded for source 0. A changed dependency therefore gives isReloading(),
    // where an invalidation would give isRefreshing(), though the old data stays readable in both.
    container->notifier(sourceProvider).set(3);

    const auto& value = container->read(filteredProvider);
    EXPECT_TRUE(value.isLoading());
    EXPECT_FALSE(value.isRefreshing());
    EXPECT_TRUE(value.isReloading());
    ASSERT_TRUE(value.hasValue());
    EXPECT_EQ(*value.value(), 10);
    // One build with source 0 and one with source 3: the change caused a single rebuild, and that
    // rebuild saw the new source.
    EXPECT_EQ(probe.sourcesSeen, (std::vector<int>{0, 3}));

    loads().succeed(1, 30);
    ASSERT_TRUE(waitUntil([&] { return !container->read(filteredProvider).isLoading(); }));
    // Read again because the load has replaced the value since the reference above was taken.
    EXPECT_EQ(*container->read(filteredProvider).value(), 30);
    EXPECT_FALSE(container->read(filteredProvider).isReloading());
}

TEST_F(AsyncProviderTest, InvalidatingDuringAReloadKeepsItAReload) {
    auto s = container->listen(filteredProvider, nullptr, [] {});
    loads().succeed(0, 10);
    ASSERT_TRUE(waitUntil([&] { return !container->read(filteredProvider).isLoading(); }));

    // A watched change, then the periodic refresh while that reload still runs: the kept data
    // belong to the old source, so the value must not pass for a refresh.
    container->notifier(sourceProvider).set(3);
    // Without a memory of the earlier source change, this second restart would look like a plain
    // refresh of the 10 that belongs to source 0.
    container->invalidate(filteredProvider);

    const auto& value = container->read(filteredProvider);
    EXPECT_TRUE(value.isLoading());
    EXPECT_FALSE(value.isRefreshing());
    EXPECT_TRUE(value.isReloading());
}

// Loads are ended out of order on purpose: load 2 settles the value at 3 while load 1 is still
// waiting, and then load 1 fails. Neither its error nor a notification may come through.
TEST_F(AsyncProviderTest, OnlyTheNewestLoadCounts) {
    std::vector<kit::AsyncValue<int>> seen;
    auto s = container->listen(listProvider, nullptr,
                               [&](const kit::AsyncValue<int>& v) { seen.push_back(v); });
    loads().succeed(0, 1);
    ASSERT_TRUE(waitUntil([&] { return !list().isLoading(); }));
    container->invalidate(listProvider); // load 1
    container->invalidate(listProvider); // load 2
    ASSERT_EQ(loads().started(), 3);

    loads().succeed(2, 3);
    ASSERT_TRUE(waitUntil([&] { return !list().isLoading(); }));
    // Taken after the newest load has settled, so a later notification could only come from the
    // older load.
    const auto seenBefore = seen.size();
    loads().fail(1, "older");
    // Waits on the load itself, since an ignored outcome leaves nothing in the provider's state to
    // wait for.
    ASSERT_TRUE(waitUntil([&] { return loads().resumed(1); }));

    EXPECT_EQ(*list().value(), 3);
    EXPECT_FALSE(list().hasError());
    EXPECT_EQ(seen.size(), seenBefore) << "the older load notified";
}

// Both builds wait at their await when load 0 ends. Its coroutine resumes with a Ref that is no
// longer mounted, and whatever its watch then does must not show as an error on the provider,
// which is still loading through load 1.
TEST_F(AsyncProviderTest, RefOfASupersededLoadIsRefusedAndTheCurrentOneWatches) {
    auto s = container->listen(lateWatchProvider, nullptr, [] {});
    container->invalidate(lateWatchProvider);
    loads().succeed(0, 1);
    ASSERT_TRUE(waitUntil([&] { return loads().resumed(0); }));

    EXPECT_EQ(probe.mountedAfterLoad, (std::vector<bool>{false}));
    EXPECT_TRUE(container->read(lateWatchProvider).isLoading());
    EXPECT_FALSE(container->read(lateWatchProvider).hasError());

    loads().succeed(1, 2);
    ASSERT_TRUE(waitUntil([&] { return !container->read(lateWatchProvider).isLoading(); }));
    // Load 1 gave 2 and the source is still 0, so the sum is 2.
    EXPECT_EQ(*container->read(lateWatchProvider).value(), 2);

    // The watch made after the await is a dependency like any other.
    container->notifier(sourceProvider).set(5);
    // No read comes between the change and this check, so setting the source must itself have
    // started load 2. That load gives 1, and with the source at 5 the value becomes 6.
    ASSERT_EQ(loads().started(), 3);
    loads().succeed(2, 1);
    ASSERT_TRUE(waitUntil([&] { return !container->read(lateWatchProvider).isLoading(); }));
    EXPECT_EQ(*container->read(lateWatchProvider).value(), 6);
}

// Three ways for a provider to go while its load is waiting. In each, the dispose callback runs
// once and the late result reaches neither the listener nor that callback again.
TEST_F(AsyncProviderTest, LoadEndingAfterDisposalTouchesNothing) {
    enum class Way { AutoDispose, DisposeContainer, DestroyContainer };
    for (const Way way : {Way::AutoDispose, Way::DisposeContainer, Way::DestroyContainer}) {
        SCOPED_TRACE(int(way));
        container = std::make_unique<kit::ProviderContainer>();
        // The probe lasts over all three passes, so the count is cleared for each.
        probe.disposed = 0;
        int calls = 0;
        // In the DestroyContainer pass this subscription is still in scope after the container has
        // gone, so destroying it must not need the container.
        auto s = container->listen(listProvider, nullptr, [&] { ++calls; });
        const int index = loads().started() - 1;

        switch (way) {
        case Way::AutoDispose:
            s.close();
            // Closing the last listener only schedules the disposal; the other two ways dispose at
            // once and need no wait.
            ASSERT_TRUE(waitUntil([&] { return !container->exists(listProvider); }));
            break;
        case Way::DisposeContainer:
            container->dispose();
            break;
        case Way::DestroyContainer:
            container.reset();
            break;
        }
        EXPECT_EQ(probe.disposed, 1);

        // The load belongs to the probe, not to the container, so it can still be ended after the
        // container is destroyed.
        loads().succeed(index, 9);
        ASSERT_TRUE(waitUntil([&] { return loads().resumed(index); }));

        EXPECT_EQ(calls, 0);
        EXPECT_EQ(probe.disposed, 1);
        if (container) {
            EXPECT_FALSE(container->exists(listProvider));
        }
    }
}

TEST_F(AsyncProviderTest, FutureAndRefreshAwaitTheLoad) {
    auto s = container->listen(listProvider, nullptr, [] {});
    // waitFor() blocks this function while it runs an event loop, so the load has to be ended from
    // a timer that fires inside that loop.
    QTimer::singleShot(0, [&] { loads().succeed(0, 4); });
    EXPECT_EQ(QCoro::waitFor(container->future(listProvider)), 4);
    // Settled: answers at once.
    EXPECT_EQ(QCoro::waitFor(container->future(listProvider)), 4);

    // Load 1 does not exist yet. The timer can name it because it fires only once the event loop
    // runs, after refresh() has started that load.
    QTimer::singleShot(0, [&] { loads().succeed(1, 5); });
    EXPECT_EQ(QCoro::waitFor(container->refresh(listProvider)), 5);

    QTimer::singleShot(0, [&] { loads().fail(2, "gone"); });
    EXPECT_EQ(QCoro::waitFor(failureOf(container->refresh(listProvider))), "gone");
}

// No listener is made, so the pending future alone must hold the provider through a turn of the
// event loop. Disposing the container must then end the future with an exception instead of
// leaving its waiter hanging.
TEST_F(AsyncProviderTest, FutureKeepsAnUnwatchedProviderAliveAndFailsOnDisposal) {
    auto pending = container->future(listProvider);
    kit_test::turnEventLoop();
    EXPECT_TRUE(container->exists(listProvider)) << "dropped while awaited";

    container->dispose();

    EXPECT_TRUE(QCoro::waitFor(failureOf(std::move(pending))).has_value());
}

} // namespace

TEST_F(AsyncProviderTest, TheFirstRowsOfALoadShowUntilItsOutcomeReplacesThem) {
    // The lambda returns a copy, so each call is a snapshot, and it goes through the fixture's
    // container member, so it follows the container replaced in each pass.
    const auto value = [&] { return container->read(earlyProvider); };
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "success" : "failure");
        container = std::make_unique<kit::ProviderContainer>();
        std::vector<kit::AsyncValue<int>> seen;
        auto s = container->listen(earlyProvider, nullptr,
                                   [&](const kit::AsyncValue<int>& v) { seen.push_back(v); });
        const int index = loads().started() - 1;
        // The list of early functions grows over the passes; the last one belongs to the build
        // just started.
        probe.early.back()(3);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_TRUE(value().isLoading());
        EXPECT_TRUE(value().isEarly());
        ASSERT_TRUE(value().hasValue());
        EXPECT_EQ(*value().value(), 3);

        if (succeeds)
            loads().succeed(index, 5);
        else
            loads().fail(index, "boom");
        ASSERT_TRUE(waitUntil([&] { return !value().isLoading(); }));
        EXPECT_FALSE(value().isEarly());
        // After a failure the early 3 is gone, unlike the data of a finished load, which survives
        // a failed reload.
        EXPECT_EQ(value().hasValue(), succeeds) << "an error clears the first rows";
        if (succeeds) {
            EXPECT_EQ(*value().value(), 5);
        }
        const std::size_t settled = seen.size();
        probe.early.back()(4);
        EXPECT_EQ(seen.size(), settled) << "an ended load shows no more first rows";
    }
}

TEST_F(AsyncProviderTest, FirstRowsNeitherReplaceARefreshsDataNorComeFromAnEarlierBuild) {
    const auto value = [&] { return container->read(earlyProvider); };
    auto s = container->listen(earlyProvider, nullptr, [] {});
    probe.early.back()(3);
    container->invalidate(earlyProvider); // during the first load: a new build
    ASSERT_EQ(probe.early.size(), 2u);
    EXPECT_FALSE(value().hasValue()) << "the first rows of a replaced build are no data";
    // The function of the first build, whose load is still waiting but no longer counts: its 7
    // must not appear in the second build.
    probe.early.front()(7);
    EXPECT_FALSE(value().hasValue());
    loads().succeed(1, 5);
    ASSERT_TRUE(waitUntil([&] { return !value().isLoading(); }));

    container->invalidate(earlyProvider);
    ASSERT_TRUE(value().isRefreshing());
    // Now the function of the third build, the refresh. Its 8 is ignored because the 5 from load 1
    // is a full outcome and stays until the refresh ends.
    probe.early.back()(8);
    EXPECT_TRUE(value().isRefreshing());
    EXPECT_FALSE(value().isEarly());
    EXPECT_EQ(*value().value(), 5) << "a refresh keeps its earlier data on screen";
}
