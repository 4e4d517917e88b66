/*
 * Exercises what a container's listeners see when one of them closes itself or another, throws, or
 * ends the whole container during a notification. A write goes through a notifier's set(), and the
 * listeners have run by the time it returns, so expectations follow directly without waiting.
 * doubledProvider watches countProvider and stands for a dependent that must stay in step with its
 * source. Subscriptions are kept in variables, because closing, moving or replacing one decides
 * whether its callback still runs.
 */
#include "kit/state/provider_container.h"

#include "tests/kit/state/fake_loads.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

class IntNotifier : public kit::Notifier<int> {
public:
    int build(kit::Ref&) override { return 0; }
    void set(int value) { setState(value); }
};

const kit::NotifierProvider<IntNotifier> countProvider;
const kit::Provider<int> doubledProvider{
    [](kit::Ref& ref) { return ref.watch(countProvider) * 2; }};

class ListenerTest : public ::testing::Test {
protected:
    void set(int value) { container->notifier(countProvider).set(value); }

    std::unique_ptr<kit::ProviderContainer> container = std::make_unique<kit::ProviderContainer>();
};

TEST_F(ListenerTest, FireImmediatelyGivesTheCurrentValue) {
    set(4);
    std::vector<int> seen;
    // The final true asks for a call at registration: with the state at 4 that gives 8 at once,
    // and set(5) then adds 10.
    auto s = container->listen(
        doubledProvider, nullptr, [&](int v) { seen.push_back(v); }, true);
    EXPECT_EQ(seen, (std::vector<int>{8}));
    set(5);
    EXPECT_EQ(seen, (std::vector<int>{8, 10}));
}

TEST_F(ListenerTest, ClosingListenersDuringANotification) {
    std::vector<char> calls;
    kit::Subscription a;
    kit::Subscription b;
    kit::Subscription c;
    // On set(1) a runs first and closes itself and b, so b is skipped although it was registered
    // when the notification began, while c still runs. On set(2) c alone is left, which gives a,
    // c, c.
    a = container->listen(countProvider, nullptr, [&] {
        calls.push_back('a');
        a.close(); // itself
        b.close(); // one not yet called
    });
    b = container->listen(countProvider, nullptr, [&] { calls.push_back('b'); });
    c = container->listen(countProvider, nullptr, [&] { calls.push_back('c'); });

    set(1);
    set(2);

    EXPECT_EQ(calls, (std::vector<char>{'a', 'c', 'c'}));
    EXPECT_FALSE(a.active());
    EXPECT_FALSE(b.active());
    EXPECT_TRUE(c.active());
}

TEST_F(ListenerTest, EndingTheContainerInsideANotification) {
    enum class Way { Dispose, Destroy, DestroyFromNotifierSignal };
    for (const Way way : {Way::Dispose, Way::Destroy, Way::DestroyFromNotifierSignal}) {
        SCOPED_TRACE(int(way));
        container = std::make_unique<kit::ProviderContainer>();
        int later = 0;
        auto watch = container->listen(doubledProvider, nullptr, [] {});
        auto end = [&] {
            if (way == Way::Dispose)
                container->dispose();
            else
                container.reset();
        };
        // Stays empty in the signal case, where end is connected to changed instead. That later
        // remains 0 there too shows the signal arriving before second would be called.
        std::optional<kit::Subscription> first;
        if (way == Way::DestroyFromNotifierSignal)
            QObject::connect(&container->notifier(countProvider), &kit::NotifierBase::changed, end);
        else
            first = container->listen(countProvider, nullptr, end);
        auto second = container->listen(countProvider, nullptr, [&] { ++later; });

        container->notifier(countProvider).set(1);

        EXPECT_EQ(later, 0);
        EXPECT_FALSE(second.active());
        EXPECT_FALSE(watch.active());
    }
}

TEST_F(ListenerTest, ThrowingListenerLetsTheOthersRunThenReachesTheCaller) {
    int others = 0;
    auto bad = container->listen(countProvider, nullptr, [] { throw std::runtime_error("bad"); });
    auto good = container->listen(countProvider, nullptr, [&] { ++others; });
    auto dependent = container->listen(doubledProvider, nullptr, [&] { ++others; });

    // The exception comes out of set() only after good and the listener on the dependent have run,
    // hence 2.
    EXPECT_THROW(set(1), std::runtime_error);

    EXPECT_EQ(others, 2);
    EXPECT_EQ(container->read(doubledProvider), 2);
    // Closed before the next write, which would otherwise throw out of the test.
    bad.close();
    set(2);
    EXPECT_EQ(others, 4);
}

TEST_F(ListenerTest, MovedSubscriptionKeepsListening) {
    int calls = 0;
    kit::Subscription moved;
    {
        auto original = container->listen(countProvider, nullptr, [&] { ++calls; });
        // original is destroyed at the end of this block, and that must not close the subscription
        // moved now holds.
        moved = std::move(original);
        EXPECT_FALSE(original.active());
    }
    set(1);
    EXPECT_EQ(calls, 1);
    moved = kit::Subscription();
    set(2);
    EXPECT_EQ(calls, 1);
}

} // namespace
