/*
 * Runs runChange() over a change that the test ends by hand, and checks the value it gives, the
 * number of reloads and the message on the screen. The step is detached, so the test goes on while
 * it waits, and a filled gave tells that it has ended. The step writes through pointers to the
 * test's locals, so a test waits for gave before it leaves their scope.
 */
#include "ui/src/common/change_step.h"

#include "core/src/api/api_exception.h"
#include "kit/async/detach.h"
#include "tests/support/core/wait_until.h"
#include "tests/support/ui/shown_message.h"
#include "tests/ui/common/helpers_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::Literals::StringLiterals;

// Runs the step over a change the test ends, and keeps what it gave.
QCoro::Task<> stepInto(QPointer<QWidget> screen, QCoro::Task<int> change, int* reloads,
                       Reload after, std::optional<std::optional<int>>* gave) {
    // Lives in this coroutine's frame, so it stays valid until the awaited step has ended.
    const std::function<void()> reload = [reloads] { ++*reloads; };
    QCoro::Task<std::optional<int>> step = runChange(screen, std::move(change), reload, after);
    *gave = co_await std::move(step);
}

TEST(ChangeStepTest, ShowsAFailureAndReloadsAfterWhatItIsToldTo) {
    const struct {
        const char* what;
        bool fails;
        Reload after;
        int reloads;
    } cases[] = {
        {"success", false, Reload::OnSuccess, 1},
        {"success, always", false, Reload::Always, 1},
        {"failure", true, Reload::OnSuccess, 0},
        {"failure, always", true, Reload::Always, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = std::make_unique<QWidget>();
        screen->show();
        Loads<int> changes;
        int reloads = 0;
        // The outer optional is empty until the step ends; the inner one is its result, 5 after a
        // success and empty after a failure.
        std::optional<std::optional<int>> gave;
        kit::detach(stepInto(screen.get(), changes.next(), &reloads, c.after, &gave));
        EXPECT_EQ(reloads, 0) << "nothing reloads before the answer";
        if (c.fails)
            changes.failLast(std::make_exception_ptr(ApiException(u"مرفوض"_s)));
        else
            changes.succeedLast(5);
        ASSERT_TRUE(waitUntil([&] { return gave.has_value(); }));
        EXPECT_EQ(*gave, c.fails ? std::nullopt : std::optional<int>(5));
        EXPECT_EQ(reloads, c.reloads);
        EXPECT_EQ(shownMessage(screen.get()), c.fails ? u"مرفوض"_s : QString());
    }
}

TEST(ChangeStepTest, AFailureAfterTheScreenWentIsShownNowhereAndStillReloadsWhenAlways) {
    auto screen = std::make_unique<QWidget>();
    Loads<int> changes;
    int reloads = 0;
    std::optional<std::optional<int>> gave;
    kit::detach(stepInto(screen.get(), changes.next(), &reloads, Reload::Always, &gave));
    // The QPointer held by the step turns null here while the change is still pending, so the
    // failure finds no screen to show its message on; the reload must not depend on that.
    screen.reset();
    changes.failLast(std::make_exception_ptr(ApiException(u"مرفوض"_s)));
    ASSERT_TRUE(waitUntil([&] { return gave.has_value(); }));
    EXPECT_EQ(*gave, std::nullopt);
    EXPECT_EQ(reloads, 1);
}

} // namespace
} // namespace zuvo
