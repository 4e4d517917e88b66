/*
 * Feeds application states by hand to QtAppLifecycle and counts its resumed signals: coming back
 * to active after having left it is one return, while the first activation after start-up is none.
 */
#include "kit/platform/app_lifecycle.h"

#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtTest/QSignalSpy>

namespace kit {
namespace {

TEST(QtAppLifecycle, ReportsEachReturnAfterTheApplicationWasLeft) {
    QtAppLifecycle lifecycle;
    QSignalSpy resumed(&lifecycle, &AppLifecycle::resumed);
    // Wherever the application stands now, leaving it first makes the next activation a return.
    lifecycle.stateChanged(Qt::ApplicationActive);
    // Whatever the call above reported is dropped, so the table counts from zero.
    resumed.clear();

    struct Step {
        Qt::ApplicationState state;
        // Running total: a second active state in a row leaves it at 1.
        int returns;
    } const steps[] = {
        {Qt::ApplicationActive, 0}, {Qt::ApplicationInactive, 0}, {Qt::ApplicationHidden, 0},
        {Qt::ApplicationActive, 1}, {Qt::ApplicationActive, 1},   {Qt::ApplicationSuspended, 1},
        {Qt::ApplicationActive, 2},
    };
    for (const Step& s : steps) {
        lifecycle.stateChanged(s.state);
        EXPECT_EQ(resumed.count(), s.returns) << int(s.state);
    }
}

TEST(QtAppLifecycle, TheFirstActivationAfterStartUpIsNoReturn) {
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        GTEST_SKIP() << "the application is active already";
    QtAppLifecycle lifecycle;
    QSignalSpy resumed(&lifecycle, &AppLifecycle::resumed);
    lifecycle.stateChanged(Qt::ApplicationInactive);
    lifecycle.stateChanged(Qt::ApplicationActive);
    EXPECT_EQ(resumed.count(), 0);
    // Active once by now, so the same two steps are a return this time.
    lifecycle.stateChanged(Qt::ApplicationInactive);
    lifecycle.stateChanged(Qt::ApplicationActive);
    EXPECT_EQ(resumed.count(), 1);
}

} // namespace
} // namespace kit
