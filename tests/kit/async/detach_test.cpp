/*
 * Checks what happens to the outcome of a coroutine that nobody awaits: a failure reaches the
 * error callback if there is one, and success calls nothing. The tasks sleep first, so they end
 * from the event loop after detach() has returned, and each test waits on a flag the task sets.
 */
#include "kit/async/detach.h"

#include <QCoro/QCoroTimer>
#include <QtCore/QObject>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace std::chrono_literals;

// Fails after a turn of the event loop, as a request would.
QCoro::Task<int> failLater(bool* reached) {
    // The suspension makes the failure arrive later, which gives a test time to destroy the
    // context first.
    co_await QCoro::sleepFor(1ms);
    *reached = true;
    throw std::runtime_error("offline");
}

// An exception_ptr can only be inspected by rethrowing it. The pointer must not be null, and
// anything not derived from std::exception passes through to the caller.
std::string messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    }
}

TEST(DetachTest, FailureGoesToTheCallbackOrIsDropped) {
    enum class Callback { None, Given, Throwing };
    for (const Callback callback : {Callback::None, Callback::Given, Callback::Throwing}) {
        SCOPED_TRACE(int(callback));
        bool reached = false;
        std::string seen;
        kit::ErrorCallback onError;
        if (callback == Callback::Given)
            onError = [&](std::exception_ptr e) { seen = messageOf(e); };
        // The callback records its call before it throws, so the test can tell that it ran and
        // that its own exception stayed inside detach().
        if (callback == Callback::Throwing)
            onError = [&](std::exception_ptr) {
                seen = "called";
                throw std::logic_error("from the callback");
            };

        kit::detach(failLater(&reached), onError);

        ASSERT_TRUE(QTest::qWaitFor([&] { return reached; }, 5000));
        EXPECT_EQ(seen, callback == Callback::Given      ? "offline"
                        : callback == Callback::Throwing ? "called"
                                                         : "");
    }
}

TEST(DetachTest, CallbackRunsOnlyWhileItsContextExists) {
    for (const bool keepContext : {true, false}) {
        SCOPED_TRACE(keepContext);
        bool reached = false;
        bool called = false;
        auto context = std::make_unique<QObject>();

        kit::detach(failLater(&reached), context.get(), [&](std::exception_ptr) { called = true; });
        // No event is processed between detach() and this line, so the context is gone before the
        // task fails.
        if (!keepContext)
            context.reset();

        // The wait is on the task and not on the callback, which must stay silent in the second
        // round.
        ASSERT_TRUE(QTest::qWaitFor([&] { return reached; }, 5000));
        EXPECT_EQ(called, keepContext);
    }
}

TEST(DetachTest, SuccessCallsNothing) {
    bool done = false;
    bool called = false;
    // The flag is a parameter because parameters are copied into the coroutine frame, whereas a
    // capture would live in the lambda object.
    auto work = [](bool* flag) -> QCoro::Task<> {
        co_await QCoro::sleepFor(1ms);
        *flag = true;
    };
    kit::detach(work(&done), [&](std::exception_ptr) { called = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
    EXPECT_FALSE(called);
}

} // namespace
