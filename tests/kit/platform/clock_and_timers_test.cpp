/*
 * Checks the clocks and the restartable one-shot timers, both the real ones and the fakes that
 * tests drive by hand. The real timers need a running event loop, so those tests wait for a
 * callback and use a second, longer timer as a witness that an unwanted one had its chance to run.
 * The fake ones move only through explicit calls, which lets their tests check exact moments.
 */
#include "kit/platform/clock.h"
#include "kit/platform/debounce_timer.h"

#include "tests/support/core/qt_printers.h"
#include "tests/support/core/wait_until.h"

#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include <string>
#include <vector>

namespace kit {
namespace {

using namespace std::chrono_literals;
using zuvo::test::waitUntil;

TEST(SystemClock, GivesLocalTimeAndMicrosecondsOfTheSameMoment) {
    const auto clock = systemClock();
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 micros = clock->microsSinceEpoch();
    const QDateTime now = clock->now();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    // Dividing by 1000 drops the part below a millisecond, so the value falls between the two
    // readings taken around it. The local time comes from a separate call and is only held to
    // within a second.
    EXPECT_GE(micros / 1000, before);
    EXPECT_LE(micros / 1000, after);
    EXPECT_EQ(now.timeSpec(), Qt::LocalTime);
    EXPECT_LE(std::abs(now.toMSecsSinceEpoch() - micros / 1000), 1000);
}

TEST(FakeClock, StandsStillUntilSetOrAdvanced) {
    const QDateTime start(QDate(2025, 3, 5), QTime(21, 5));
    // The 250 are microseconds on top of the start, which a QDateTime cannot hold as it stops at
    // milliseconds.
    FakeClock clock(start, 250);
    EXPECT_EQ(clock.now(), start);
    EXPECT_EQ(clock.microsSinceEpoch(), start.toMSecsSinceEpoch() * 1000 + 250);
    // Three hours from 21:05 cross midnight, so the date has to move along with the time.
    clock.advance(std::chrono::hours(3));
    EXPECT_EQ(clock.now(), start.addSecs(3 * 3600));
    EXPECT_EQ(clock.now().timeSpec(), Qt::LocalTime);
    clock.set(start.addDays(-1));
    EXPECT_EQ(clock.now(), start.addDays(-1));
}

TEST(EventLoopTimer, ARestartReplacesThePendingCallback) {
    auto timer = eventLoopTimers()->create();
    std::vector<std::string> fired;
    timer->start(30ms, [&] { fired.push_back("first"); });
    timer->start(30ms, [&] { fired.push_back("second"); });
    EXPECT_TRUE(timer->isPending());
    ASSERT_TRUE(waitUntil([&] { return !fired.empty(); }));
    EXPECT_FALSE(timer->isPending());

    // Another timer of the same length, started now, runs after any late duplicate would have.
    auto witness = eventLoopTimers()->create();
    bool witnessed = false;
    // Sixty milliseconds is twice the delay of the timer under test, so a leftover first callback
    // would be in the list by the time the witness runs.
    witness->start(60ms, [&] { witnessed = true; });
    ASSERT_TRUE(waitUntil([&] { return witnessed; }));
    EXPECT_EQ(fired, std::vector<std::string>{"second"});
}

TEST(EventLoopTimer, NeverFiresOnceCancelledOrDestroyed) {
    auto timers = eventLoopTimers();
    auto cancelled = timers->create();
    auto destroyed = timers->create();
    bool ranCancelled = false;
    bool ranDestroyed = false;
    cancelled->start(5ms, [&] { ranCancelled = true; });
    destroyed->start(5ms, [&] { ranDestroyed = true; });
    // Both timers are stopped before the event loop gets a turn, so neither can have fired
    // already.
    cancelled->cancel();
    EXPECT_FALSE(cancelled->isPending());
    destroyed.reset();

    auto witness = timers->create();
    bool witnessed = false;
    witness->start(40ms, [&] { witnessed = true; });
    ASSERT_TRUE(waitUntil([&] { return witnessed; }));
    EXPECT_FALSE(ranCancelled);
    EXPECT_FALSE(ranDestroyed);
}

TEST(EventLoopTimer, ACallbackMayStartItsTimerAgain) {
    auto timer = eventLoopTimers()->create();
    int runs = 0;
    // The function captures itself by reference to hand itself to the timer again, so it must
    // outlive the last run. Runs one and two restart the timer, and the third leaves it idle.
    std::function<void()> again = [&] {
        if (++runs < 3)
            timer->start(1ms, again);
    };
    timer->start(1ms, again);
    ASSERT_TRUE(waitUntil([&] { return runs == 3; }));
    EXPECT_FALSE(timer->isPending());
}

TEST(FakeDebounceTimers, FireOnlyWhenTheirDelayHasPassedSinceTheLastStart) {
    FakeDebounceTimers timers;
    auto timer = timers.create();
    int runs = 0;
    timer->start(400ms, [&] { ++runs; });
    timers.elapse(300ms);
    // The restart comes at 300 ms and moves the due time from 400 to 700. At 699 nothing has run,
    // and one more millisecond fires it. Adding 10 instead of 1 tells the callbacks apart: 1 would
    // mean the replaced one ran, 11 that both did.
    timer->start(400ms, [&] { runs += 10; }); // typed again: waits anew
    timers.elapse(399ms);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(timers.pending(), 1);
    EXPECT_EQ(timers.lastDelay(), 400ms);
    timers.elapse(1ms);
    EXPECT_EQ(runs, 10);
    EXPECT_EQ(timers.pending(), 0);
    timers.elapse(10s);
    EXPECT_EQ(runs, 10);
}

TEST(FakeDebounceTimers, RunDueCallbacksInOrderAndSkipCancelledOrDestroyedTimers) {
    FakeDebounceTimers timers;
    auto late = timers.create();
    auto early = timers.create();
    auto cancelled = timers.create();
    auto destroyed = timers.create();
    std::vector<std::string> fired;
    // The later timer is created and started first, so the expected order can only come from the
    // due times: 100, then 200 for the nested start, then 300.
    late->start(300ms, [&] { fired.push_back("late"); });
    early->start(100ms, [&] {
        fired.push_back("early");
        // A callback may start another timer; it runs in the same elapse when it falls due.
        early->start(100ms, [&] { fired.push_back("early again"); });
    });
    cancelled->start(50ms, [&] { fired.push_back("cancelled"); });
    destroyed->start(50ms, [&] { fired.push_back("destroyed"); });
    cancelled->cancel();
    destroyed.reset();
    // Only the late and early timers still count; a cancelled or destroyed one leaves the count at
    // once.
    EXPECT_EQ(timers.pending(), 2);
    timers.elapse(1s);
    EXPECT_EQ(fired, (std::vector<std::string>{"early", "early again", "late"}));
}

} // namespace
} // namespace kit
