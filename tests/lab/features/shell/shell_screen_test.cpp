/*
 * Runs the staff shell against a scripted server and checks how the order badge, the alert, the
 * session and the facility bar react to ticks, to a return to the foreground and to a facility
 * switch. start() signs in, chooses facility 12 and builds the screen, which begins loading
 * orders, so order answers are scripted before it. By default the tick period is an hour, which
 * keeps the timer out of the way, and lifecycle->resume() triggers a refresh instead. Answers
 * arrive through the event loop, so tests wait for a request count or a visible result before they
 * check that something did not happen.
 */
#include "lab/features/shell/shell_screen.h"

#include "core/src/providers_orders.h"
#include "kit/platform/alert_sound.h"
#include "kit/platform/app_lifecycle.h"
#include "kit/router/router.h"
#include "lab/data/orders_context.h"
#include "lab/session/session_provider.h"
#include "tests/lab/session/session_fixture.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/facility/facility_bar.h"
#include "ui/src/shell/shell_facilities.h"
#include "ui/src/shell/staff_shell.h"

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>

#include <memory>
#include <optional>
#include <vector>

namespace zuvo::lab {
namespace {

using namespace zuvo::test;
using namespace std::chrono_literals;

const QString kAlert = QStringLiteral(u"وصل طلب تحاليل جديد");

// The pages are blank widgets, since the tests look at the router's location and not at page
// content.
kit::Route page(const char16_t* path) {
    return {QString::fromUtf16(path), [](const kit::PageContext&) { return new QWidget; }};
}

// The orders branch has a second page so that a test can stand somewhere other than a branch's
// first page before it switches facility.
kit::RouteTable shellRoutes() {
    kit::RouteTable table;
    kit::ShellRoute shell;
    shell.build = [](kit::ShellHandle*, QWidget* body) { return body; };
    shell.branches = {{QStringLiteral("/"), {page(u"/")}},
                      {QStringLiteral("/orders"), {page(u"/orders"), page(u"/orders/archive")}},
                      {QStringLiteral("/desk"), {page(u"/desk")}},
                      {QStringLiteral("/chat"), {page(u"/chat")}},
                      {QStringLiteral("/settings"), {page(u"/settings")}}};
    table.shell = std::move(shell);
    return table;
}

QString ordersPath(qint64 facility) {
    return QStringLiteral("/provider/%1/orders").arg(facility);
}

// Ids run from 1 to count, so newOrders(4) is newOrders(3) with one order more. A count of 0 gives
// an empty list, not a null.
Answer newOrders(int count) {
    Json list = Json::array();
    for (int i = 1; i <= count; ++i)
        list.push_back(Json{{"id", i}, {"status", "pending"}});
    return Answer::json(Json{{"data", list}});
}

// A laboratory staff member of facilities 12 and 13, working in 12, in front of the shell.
class ShellScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The period is overridden with a function and not a value because start() sets it later:
        // a value taken here would stay at 0.
        app.emplace(std::vector<kit::Override>{
            alertSoundProvider.overrideWithValue(std::shared_ptr<kit::AlertSound>(sound)),
            appLifecycleProvider.overrideWithValue(std::shared_ptr<kit::AppLifecycle>(lifecycle)),
            shellTickPeriodProvider.overrideWith([this](kit::Ref&) { return period; })});
    }

    // Signs in, then shows the shell; answers scripted before this are used from the start.
    void start(std::chrono::milliseconds tickPeriod = std::chrono::hours(1)) {
        period = tickPeriod;
        app->storeToken(QStringLiteral("t"));
        // Replaces any answer for /me scripted earlier, so a test that wants another one has to
        // script it after start().
        server().on(method("GET"), QStringLiteral("/me"), userAnswer(user()));
        container().read(sessionProvider);
        ASSERT_TRUE(waitUntil([&] { return session().status == SessionStatus::signedIn; }));
        // The user belongs to two facilities; the first, 12, becomes the current one.
        container().notifier(sessionProvider).select(session().memberships.at(0));
        // Forgets the sign-in traffic, so that the tests count /me requests from 0. The scripted
        // answers stay.
        server().clearRequests();

        screen = std::make_unique<ShellScreen>(container(), router.shell(), new QWidget);
        screen->resize(1000, 700);
        screen->show();
    }

    // The screen goes first, because it was built on the container that the harness owns.
    void TearDown() override {
        screen.reset();
        app.reset();
    }

    // The name is a marker: a test that answers with another name can tell when a session refresh
    // has arrived.
    static Json user(const char* name = "before") {
        Json u = userJson(1, {membershipJson(12), membershipJson(13)});
        u["name"] = name;
        return u;
    }

    StandInServer& server() { return app->server(); }
    kit::ProviderContainer& container() { return app->container(); }
    StaffSession session() { return container().read(sessionProvider); }
    StaffShell* shell() const { return screen->staffShell(); }
    qsizetype requests(const char* verb, const QString& path) {
        return server().requestsTo(method(verb), path).size();
    }

    // A hidden label counts as no badge, so text left in it is not mistaken for a count.
    std::optional<QString> badge() const {
        for (QLabel* label : screen->findChildren<QLabel*>(QStringLiteral("badge")))
            if (label->isVisible())
                return label->text();
        return std::nullopt;
    }
    QString barText() const {
        MessageBar* bar = MessageBar::of(screen.get());
        return bar->isVisible() ? bar->text() : QString();
    }
    // The facility bar on screen, once one that it replaced has gone.
    FacilityBar* facilityBar() const {
        // A replaced bar can remain a child for a while, and findChild might return that one. The
        // result is null when the wait times out or when there is no bar.
        if (!waitUntil([&] { return shell()->findChildren<FacilityBar*>().size() <= 1; }))
            return nullptr;
        return shell()->findChild<FacilityBar*>();
    }
    // The key contains the repository of the current orders context, so the lookup is made afresh
    // at each call.
    const kit::AsyncValue<QList<Order>>& freshOrders() {
        const auto repo = container().read(ordersContextProvider).orders;
        return container().read(providerOrdersProvider(OrdersKey{OrderGroup::fresh, repo}));
    }
    // The index is the position in the bar's menu, from 0: 1 is facility 13.
    void switchTo(int index) {
        FacilityBar* bar = facilityBar();
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(bar->menu(), nullptr);
        bar->menu()->actions().at(index)->trigger();
    }
    // Lets the timer run until tick n, then stops it there.
    void runTicksUntil(int n) {
        auto* timer = shell()->findChild<QTimer*>(QStringLiteral("tickTimer"));
        // Stopping inside the signal handler ends the run in the same turn as tick n. Stopping
        // after the wait below could let a short period add another tick.
        const auto stop = QObject::connect(shell(), &StaffShell::ticked, timer, [timer, n](int t) {
            if (t >= n)
                timer->stop();
        });
        timer->start();
        EXPECT_TRUE(waitUntil([&] { return shell()->tick() >= n; }));
        // Left connected, the handler for 3 would stop a later run to 6 already at tick 4.
        QObject::disconnect(stop);
        EXPECT_EQ(shell()->tick(), n);
    }

    // Both fakes are shared with the overrides, so a test drives and inspects the same objects
    // that the shell uses.
    std::shared_ptr<kit::FakeAlertSound> sound = std::make_shared<kit::FakeAlertSound>();
    std::shared_ptr<kit::FakeAppLifecycle> lifecycle = std::make_shared<kit::FakeAppLifecycle>();
    std::chrono::milliseconds period{0};
    std::optional<AppHarness> app;
    kit::Router router{shellRoutes()};
    std::unique_ptr<ShellScreen> screen;
};

TEST_F(ShellScreenTest, TheBadgeCountsTheNewOrdersAndKeepsThemThroughAFailedReload) {
    // The first load gets 12 orders after a delay and each later one the error. This 12 is the
    // number of orders and has nothing to do with facility 12.
    server().queue(method("GET"), ordersPath(12), newOrders(12).after(100ms));
    server().on(method("GET"), ordersPath(12), errorAnswer(500, "تعطل"));
    start();
    EXPECT_EQ(badge(), std::nullopt) << "unknown while the first load runs";
    ASSERT_TRUE(waitUntil([&] { return badge().has_value(); }));
    EXPECT_EQ(badge(), QStringLiteral(u"١٢"));
    const auto sent = server().requestsTo(method("GET"), ordersPath(12));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].rawQuery, QStringLiteral("status=pending&page=1"));

    refreshProviderOrders(container());
    // Waits until the reload has failed and settled; checked earlier, the badge would prove
    // nothing about the failure.
    ASSERT_TRUE(waitUntil([&] { return freshOrders().hasError() && !freshOrders().isLoading(); }));
    EXPECT_EQ(badge(), QStringLiteral(u"١٢"));
}

TEST_F(ShellScreenTest, ANeverLoadedListLeavesTheBadgeUnknown) {
    server().on(method("GET"), ordersPath(12), errorAnswer(500, "تعطل"));
    start();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", ordersPath(12)) == 1; }));
    lifecycle->resume();
    // The second request shows that the first failure did not stop later refreshes.
    ASSERT_TRUE(waitUntil([&] { return requests("GET", ordersPath(12)) == 2; }));
    EXPECT_EQ(badge(), std::nullopt);
    EXPECT_EQ(shell()->values().badgeCount, std::nullopt);
}

TEST_F(ShellScreenTest, TicksReloadTheOrdersAndEveryThirdTheSession) {
    server().on(method("GET"), ordersPath(12), newOrders(2));
    start(20ms);
    // Stopped before the event loop runs again, so the count is still 0 when runTicksUntil() takes
    // over.
    shell()->findChild<QTimer*>(QStringLiteral("tickTimer"))->stop();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", ordersPath(12)) == 1; }));

    runTicksUntil(2);
    // The first load plus ticks 1 and 2 make 3 order requests; the session is not due before tick
    // 3.
    ASSERT_TRUE(waitUntil([&] { return requests("GET", ordersPath(12)) == 3; }));
    EXPECT_EQ(requests("GET", QStringLiteral("/me")), 0);

    runTicksUntil(3);
    ASSERT_TRUE(waitUntil([&] { return requests("GET", ordersPath(12)) == 4; }));
    ASSERT_TRUE(waitUntil([&] { return requests("GET", QStringLiteral("/me")) == 1; }));

    runTicksUntil(6);
    // Six ticks and the first load make 7 order requests, while ticks 3 and 6 make 2 session
    // requests.
    ASSERT_TRUE(waitUntil([&] { return requests("GET", ordersPath(12)) == 7; }));
    ASSERT_TRUE(waitUntil([&] { return requests("GET", QStringLiteral("/me")) == 2; }));
    EXPECT_EQ(session().membership->providerId, 12);
}

TEST_F(ShellScreenTest, AReturnToTheForegroundRefreshesOrdersAndSessionAtOnce) {
    server().on(method("GET"), ordersPath(12), newOrders(1));
    start();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", ordersPath(12)) == 1; }));
    lifecycle->resume();
    // The return moves the count from 0 to 3 within the call itself. Being a multiple of three, it
    // makes the session due along with the orders.
    EXPECT_EQ(shell()->tick(), 3);
    ASSERT_TRUE(waitUntil([&] { return requests("GET", ordersPath(12)) == 2; }));
    ASSERT_TRUE(waitUntil([&] { return requests("GET", QStringLiteral("/me")) == 1; }));
}

TEST_F(ShellScreenTest, ARiseOfNewOrdersAlertsOnce) {
    server().queue(method("GET"), ordersPath(12), newOrders(3));
    server().on(method("GET"), ordersPath(12), newOrders(4));
    start();
    ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral(u"٣"); }));
    EXPECT_EQ(sound->plays(), 0) << "the first load is no rise";

    lifecycle->resume();
    ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral(u"٤"); }));
    EXPECT_EQ(sound->plays(), 1);
    EXPECT_EQ(barText(), kAlert);

    // Cleared first, so that an empty bar at the end means no second alert was shown.
    MessageBar::of(screen.get())->dismiss();
    lifecycle->resume();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", ordersPath(12)) == 3; }));
    // A request is counted before its answer is handled, so the load must also end before the
    // checks that nothing happened.
    ASSERT_TRUE(waitUntil([&] { return !freshOrders().isLoading(); }));
    EXPECT_EQ(badge(), QStringLiteral(u"٤"));
    EXPECT_EQ(sound->plays(), 1);
    EXPECT_EQ(barText(), QString());
}

TEST_F(ShellScreenTest, NoAlertAcrossAFacilitySwitch) {
    server().on(method("GET"), ordersPath(12), newOrders(3));
    server().queue(method("GET"), ordersPath(13), newOrders(5));
    server().on(method("GET"), ordersPath(13), newOrders(6));
    start();
    router.go(QStringLiteral("/orders/archive"));
    ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral(u"٣"); }));

    // The count goes from 3 to 5, but the 5 is the first load of another facility and so no rise.
    // The later step from 5 to 6 stays within facility 13 and does alert.
    switchTo(1);
    EXPECT_EQ(session().membership->providerId, 13);
    EXPECT_EQ(router.location(), QStringLiteral("/")) << "the today tab at its first page";
    ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral(u"٥"); }));
    EXPECT_EQ(sound->plays(), 0);
    EXPECT_EQ(barText(), QString());

    lifecycle->resume();
    ASSERT_TRUE(waitUntil([&] { return badge() == QStringLiteral(u"٦"); }));
    EXPECT_EQ(sound->plays(), 1);
}

TEST_F(ShellScreenTest, TheTicksSessionRefreshKeepsAFacilitySwitchMadeWhileItRan) {
    server().on(method("GET"), ordersPath(12), newOrders(1));
    server().on(method("GET"), ordersPath(13), newOrders(1));
    start();
    // The delay leaves 300 ms in which the facility can be switched while the refresh is still
    // running.
    server().on(method("GET"), QStringLiteral("/me"), userAnswer(user("after")).after(300ms));

    lifecycle->resume();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", QStringLiteral("/me")) == 1; }));
    switchTo(1);
    ASSERT_EQ(session().membership->providerId, 13);

    // The new name proves that the refresh has landed; only then does the check on facility 13
    // show that the choice outlived it.
    ASSERT_TRUE(waitUntil([&] { return session().user->name == QStringLiteral("after"); }));
    EXPECT_EQ(session().membership->providerId, 13);
    EXPECT_EQ(shell()->values().membership->providerId, 13);
    ASSERT_NE(facilityBar(), nullptr);
    EXPECT_EQ(facilityBar()->selected().providerId, 13);
}

TEST_F(ShellScreenTest, AFailedSessionRefreshIsDroppedWithoutAMessage) {
    server().on(method("GET"), ordersPath(12), newOrders(1));
    start();
    server().on(method("GET"), QStringLiteral("/me"), errorAnswer(500, "تعطل"));
    // Two returns in a row each send their own requests: 2 for the session, and 3 for the orders
    // with the first load.
    lifecycle->resume();
    lifecycle->resume();
    ASSERT_TRUE(waitUntil([&] { return requests("GET", QStringLiteral("/me")) == 2; }));
    ASSERT_TRUE(waitUntil([&] { return requests("GET", ordersPath(12)) == 3; }));
    EXPECT_EQ(session().status, SessionStatus::signedIn);
    EXPECT_EQ(barText(), QString());

    // An expired token signs the session out through the session itself.
    server().on(method("GET"), QStringLiteral("/me"), errorAnswer(401, "انتهت الجلسة"));
    lifecycle->resume();
    ASSERT_TRUE(waitUntil([&] { return session().status == SessionStatus::signedOut; }));
    EXPECT_EQ(barText(), QString());
    EXPECT_TRUE(waitUntil([&] { return shell()->findChild<FacilityBar*>() == nullptr; }));
    // Nothing is loaded for "no facility" while the shell waits to be closed.
    const auto none = container().read(providerOrderRepositoryProvider(0));
    // The question is whether such an entry is there at all, so it is asked with exists() and not
    // by reading a value.
    EXPECT_FALSE(container().exists(providerOrdersProvider(OrdersKey{OrderGroup::fresh, none})));
}

TEST_F(ShellScreenTest, ThePendingBannerShowsForAFacilityAwaitingApproval) {
    server().on(method("GET"), ordersPath(12), newOrders(0));
    server().on(method("GET"), ordersPath(13), newOrders(0));
    start();
    auto* banner = shell()->findChild<QWidget*>(QStringLiteral("pendingBanner"));
    EXPECT_FALSE(banner->isVisible());

    Json pending = user();
    // Entry 1 is facility 13, the one that switchTo(1) selects; facility 12 stays approved.
    pending["memberships"][1]["provider_status"] = "pending";
    server().on(method("GET"), QStringLiteral("/me"), userAnswer(pending));
    // The refresh has to finish before the switch, so that the new status is known when facility
    // 13 is chosen.
    runTask(container().notifier(sessionProvider).refresh());
    switchTo(1);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(badge(), std::nullopt) << "no count of 0";
}

} // namespace
} // namespace zuvo::lab
