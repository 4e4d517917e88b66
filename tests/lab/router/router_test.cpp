/*
 * Tests where the router stands for a given session, and what open pages do when that session
 * changes. A Case holds a user, the locations to open and a closing check; RedirectTest::run
 * prepares the session, starts the router view and opens the steps in order. Other tests drive the
 * fixture by hand: they land on a page, change the session, then compare the location, the page
 * and the screen inside it. The settings tiles are checked without a router, from a role straight
 * to its list of names.
 */
#include "lab/features/desk/desk_order_card.h"
#include "lab/router/pages/facility_pages.h"
#include "lab/router/pages/placeholder_page.h"
#include "lab/router/pages/settings_tiles.h"
#include "tests/lab/router/router_fixture.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/async_view.h"
#include "ui/src/facility/facility_blocked_screen.h"
#include "ui/src/provider_orders/today_screen.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace zuvo;
using namespace zuvo::lab;
using namespace zuvo::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

struct Step {
    QString open; // opened with go
    // The location expected after the redirects; equal to open where the session lets the page
    // stay.
    QString lands;
};

// One row of the redirect table. The session is described first, the steps then run against it in
// order, and check runs last, while the view and the harness are still up.
struct Case {
    const char* name;
    std::optional<Json> user;             // absent: no stored token, signed out
    std::chrono::milliseconds restore{0}; // how long GET /me takes to answer
    std::optional<qint64> select;         // the facility chosen once signed in
    std::vector<Step> steps;
    // May be empty, in which case run skips it.
    std::function<void()> check = {};
};

class RedirectTest : public RouterFixture {
protected:
    void run(const Case& c) {
        SCOPED_TRACE(c.name);
        // The view points at the router of the current harness, so it is dropped before the
        // harness is replaced.
        stop();
        restart();
        // Three ways to begin. Without a user the restore ends signed out; with a delay the token
        // is stored and the restore left running, so start happens while the session loads;
        // otherwise the sign-in is complete before the router is shown.
        if (!c.user) {
            EXPECT_EQ(restored().status, SessionStatus::signedOut);
        } else if (c.restore > 0ms) {
            app().storeToken(QStringLiteral("stored-token"));
            app().server().queue(method("GET"), QStringLiteral("/me"),
                                 userAnswer(*c.user).after(c.restore));
        } else {
            EXPECT_EQ(signedInAs(*c.user).status, SessionStatus::signedIn);
        }
        // The choice is made before start, so the first page is already built for that facility.
        // Without it, a user of two facilities has none chosen yet.
        if (c.select) {
            for (const Membership& m : session().memberships)
                if (m.providerId == *c.select)
                    notifier().select(m);
        }
        start();
        for (const Step& step : c.steps) {
            // Steps build on one another: each go leaves from the location the step before it
            // landed on.
            router().go(step.open);
            EXPECT_TRUE(lands(step.lands)) << "opened " << step.open.toStdString() << ", stands on "
                                           << location().toStdString();
        }
        if (c.check)
            c.check();
    }
};

// Has a query on purpose, to show that the remembered link keeps more than the path.
const QString rememberedOrder = QStringLiteral("/orders/12?tab=past");

TEST_F(RedirectTest, EveryStateOfTheSessionLandsOnItsPage) {
    const Json owner = namedUser({labMember(4, "owner")});
    const Json twoLabs = namedUser({labMember(4, "receptionist"), labMember(5, "owner")});
    // The restore of 30 seconds in the first row outlasts the steps, which keeps the session
    // loading. The 300 milliseconds of the link's row are long enough to open the link first and
    // short enough to see it come back after the restore.
    const std::vector<Case> cases = {
        {"loading: every location waits on the splash",
         owner,
         30s,
         {},
         {{u"/orders"_s, u"/splash"_s}, {u"/splash"_s, u"/splash"_s}, {u"/login"_s, u"/splash"_s}},
         [this] { EXPECT_TRUE(shown()->findChild<Spinner*>()); }},
        {"signed out: only the sign-in pages stay",
         std::nullopt,
         0ms,
         {},
         {{u"/forgot-password"_s, u"/forgot-password"_s},
          {u"/register"_s, u"/register"_s},
          {u"/select"_s, u"/login"_s},
          {u"/splash"_s, u"/login"_s},
          {u"/orders"_s, u"/login"_s}}},
        {"signed in without a facility: the choice",
         twoLabs,
         0ms,
         {},
         {{u"/login"_s, u"/select"_s}, {u"/select"_s, u"/select"_s}, {u"/"_s, u"/select"_s}}},
        {"an incomplete facility completes its profile first, also from the blocked page",
         namedUser({labMember(4, "owner", "incomplete")}),
         0ms,
         {},
         {{u"/orders"_s, u"/complete-profile"_s},
          {u"/blocked"_s, u"/complete-profile"_s},
          {u"/complete-profile"_s, u"/complete-profile"_s}}},
        {"a rejected facility is blocked",
         namedUser({labMember(4, "owner", "rejected")}),
         0ms,
         {},
         {{u"/"_s, u"/blocked"_s}, {u"/blocked"_s, u"/blocked"_s}},
         [this] { EXPECT_TRUE(shown()->findChild<FacilityBlockedScreen*>()); }},
        {"a suspended facility is blocked",
         namedUser({labMember(4, "owner", "suspended")}),
         0ms,
         {},
         {{u"/settings"_s, u"/blocked"_s}}},
        {"a link opened before the sign-in, query and all, opens after it, once",
         owner,
         300ms,
         {},
         {{rememberedOrder, rememberedOrder}},
         [this] {
             // The path's 12 has become the order's id, and tab=past has survived the detour over
             // the splash.
             auto* page = shownAs<OrderPage>();
             ASSERT_TRUE(page);
             EXPECT_EQ(page->args().orderId, 12);
             EXPECT_EQ(page->page().query.queryItemValue(u"tab"_s), u"past"_s);
             EXPECT_EQ(rememberedLink(), std::nullopt);
             // Opening the sign-in page while signed in leads to a remembered link if there is
             // one. The link was used up on landing, so this must end at home and not on order 12
             // again.
             router().go(u"/login"_s);
             EXPECT_TRUE(lands(u"/"_s)) << "the link is taken once";
         }},
        {"the first tab opened after the link was used is the next link",
         twoLabs,
         0ms,
         4,
         {{u"/orders"_s, u"/orders"_s}},
         [this] {
             // An opened tab is itself remembered, so choosing another facility brings the user
             // back to the same tab.
             EXPECT_EQ(rememberedLink(), u"/orders"_s);
             notifier().switchFacility();
             EXPECT_TRUE(lands(u"/select"_s));
             notifier().select(session().memberships.at(1));
             EXPECT_TRUE(lands(u"/orders"_s));
             // The link was spent by the choice just made, so a second visit to the choice page
             // falls back to home.
             router().go(u"/select"_s);
             EXPECT_TRUE(lands(u"/"_s));
         }},
        {"a conversation opened without a title is titled محادثة, from the list with the name",
         owner,
         0ms,
         {},
         {{u"/chat/7"_s, u"/chat/7"_s}},
         [this] {
             // A location carries the conversation's id but not its title, so a default title is
             // used, and the facility comes from the session.
             auto* page = shownAs<ChatPage>();
             ASSERT_TRUE(page);
             EXPECT_EQ(page->args().title, QStringLiteral(u"محادثة"));
             EXPECT_EQ(page->args().conversationId, 7);
             EXPECT_EQ(page->args().facilityId, 4);

             router().go(u"/chat"_s);
             ASSERT_TRUE(lands(u"/chat"_s));
             auto* tab = shownAs<ChatTabPage>();
             ASSERT_TRUE(tab);
             // Opening from the list passes the name along, so the title is no longer the default.
             tab->args().open(9, QStringLiteral(u"سارة"));
             ASSERT_TRUE(lands(u"/chat/9"_s));
             page = shownAs<ChatPage>();
             ASSERT_TRUE(page);
             EXPECT_EQ(page->args().title, QStringLiteral(u"سارة"));
             // Pushed above the list, unlike the first page, which was reached with go.
             EXPECT_TRUE(page->page().canPop);
         }},
        {"an owner with one facility: every tile, no facility switch",
         owner,
         0ms,
         {},
         {{u"/settings"_s, u"/settings"_s}},
         [this] {
             auto* page = shownAs<SettingsPage>();
             ASSERT_TRUE(page);
             const SettingsArgs& args = page->args();
             EXPECT_EQ(args.title, QStringLiteral(u"منى"));
             // Two lines: the e-mail, then the role and the facility's name.
             EXPECT_EQ(args.subtitle, QStringLiteral(u"user1@lab.eg\nمالك · معمل 4"));
             EXPECT_TRUE(args.canManage);
             // An empty function means the page offers no switch, as there is no second facility
             // to go to.
             EXPECT_FALSE(args.switchFacility);
             EXPECT_TRUE(args.openOwnData);
             // The 23 are the owner's row in SettingsTilesTest: 3 office tiles, 7 managing, 2
             // leads, 4 money, 1 attendance, 4 of the owner's entries and 2 laboratory cards. A
             // tile added for owners changes both places.
             EXPECT_EQ(args.tiles.size(), 23);
             for (const QString& tile : args.tiles)
                 EXPECT_TRUE(findByName<QWidget>(page, tile)) << tile.toStdString();

             // A tile's page stands on the root stack above the shell; back returns to the tab.
             auto* attendance = findByName<QAbstractButton>(page, u"attendanceTile"_s);
             ASSERT_TRUE(click(attendance));
             ASSERT_TRUE(lands(u"/attendance"_s));
             EXPECT_EQ(router().rootStack().size(), 2u);
             auto* shown = shownAs<AttendancePage>();
             ASSERT_TRUE(shown);
             EXPECT_EQ(shown->args().facilityId, 4);
             // The page gets the session's current membership whole, not just the facility's id.
             EXPECT_EQ(shown->args().membership, session().membership);
             router().pop();
             EXPECT_TRUE(lands(u"/settings"_s));
         }},
        {"a receptionist of two facilities: the switch, and only the tiles without a right",
         twoLabs,
         0ms,
         4,
         {{u"/settings"_s, u"/settings"_s}},
         [this] {
             auto* page = shownAs<SettingsPage>();
             ASSERT_TRUE(page);
             // Four drawer tiles, two leads, payments and attendance make the 8; the staff tile is
             // not among them.
             EXPECT_EQ(page->args().tiles.size(), 8);
             EXPECT_FALSE(findByName<QAbstractButton>(page, u"staffTile"_s));
             ASSERT_TRUE(page->args().switchFacility);
             // Called directly, as the page's own control would; clearing the facility is enough
             // for the router to move to the choice.
             page->args().switchFacility();
             EXPECT_TRUE(lands(u"/select"_s));
         }},
        {"a technician's order page offers the results tool",
         namedUser({labMember(4, "technician")}),
         0ms,
         {},
         {{u"/orders/12"_s, u"/orders/12"_s}},
         [this] {
             auto* page = shownAs<OrderPage>();
             ASSERT_TRUE(page);
             EXPECT_EQ(page->args().orderId, 12);
             // Opened alone: its app bar leads home.
             EXPECT_TRUE(findByName<QToolButton>(page, u"homeButton"_s));
             // A function that is set is the sign that the tool is offered; the technician has it
             // and the receptionist in the next row does not.
             ASSERT_TRUE(page->args().resultsTool);
             page->args().resultsTool(12);
             ASSERT_TRUE(lands(u"/lab-results/12"_s));
             // The results stand above the order, so going back shows the order again.
             router().pop();
             EXPECT_TRUE(lands(u"/orders/12"_s));
         }},
        {"a receptionist's order page does not",
         namedUser({labMember(4, "receptionist")}),
         0ms,
         {},
         {{u"/orders/12"_s, u"/orders/12"_s}},
         [this] {
             auto* page = shownAs<OrderPage>();
             ASSERT_TRUE(page);
             EXPECT_FALSE(page->args().resultsTool);
             // The laboratory's desk panel goes on every order page.
             ASSERT_TRUE(page->args().extraCard);
             // The card is made without a parent here, so the unique_ptr owns and deletes it.
             std::unique_ptr<QWidget> card(
                 page->args().extraCard(Order::fromJson(Json{{"id", 12}, {"status", "accepted"}})));
             EXPECT_TRUE(qobject_cast<DeskOrderCard*>(card.get()));
         }},
    };
    for (const Case& c : cases)
        run(c);
}

// Starts from a session the test sets up itself and then changes it under a running router.
class SessionRefreshTest : public RouterFixture {};

TEST_F(SessionRefreshTest, A401OnALaterRequestLandsOnTheSignInPage) {
    signedInAs(namedUser({labMember(4, "owner")}));
    start();
    router().go(u"/orders"_s);
    ASSERT_TRUE(lands(u"/orders"_s));

    app().server().queue(method("GET"), u"/provider/4/orders"_s, errorAnswer(401));
    const auto api = app().container().read(apiClientProvider);
    // The caller still gets the exception; the sign-out happens beside it and is seen in the
    // router's location below.
    EXPECT_THROW(runTask(api->get(u"/provider/4/orders"_s)), ApiException);
    EXPECT_TRUE(lands(u"/login"_s));
}

TEST_F(SessionRefreshTest, TheNextUserAtTheDeskNeverLandsOnThePreviousUsersPage) {
    struct Case {
        const char* name;
        qint64 nextUser;
    } const cases[] = {{"another user", 2}, {"the same user again", 1}};
    // Both rows end at home: the sign-out drops the link whoever signs in next, even the same
    // user.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stop();
        restart();
        const Json a = userJson(1, {labMember(4, "owner")});
        signedInAs(a);
        start();
        ASSERT_TRUE(lands(u"/"_s));
        router().go(u"/orders/12"_s);
        ASSERT_TRUE(lands(u"/orders/12"_s));
        // Shows that there is a link to lose; without this the check after the logout would prove
        // nothing.
        EXPECT_EQ(rememberedLink(), u"/orders/12"_s);

        app().server().on(method("POST"), u"/auth/logout"_s, Answer::json(Json::object()));
        runTask(notifier().logout());
        ASSERT_TRUE(lands(u"/login"_s));
        // Forgotten at the sign-out already, before it is known who comes next.
        EXPECT_EQ(rememberedLink(), std::nullopt);

        // The next session belongs to facility 9, not 4, so order 12 would be asked for under
        // another facility.
        app().server().on(method("POST"), u"/auth/login"_s,
                          loginAnswer("next-token", userJson(c.nextUser, {labMember(9, "owner")})));
        runTask(notifier().login(u"next@lab.eg"_s, u"secret"_s));
        EXPECT_TRUE(lands(u"/"_s)) << "stands on " << location().toStdString();
    }
}

// Calls the redirect directly with two made-up sessions, since going through the notifier would
// pass the sign-out that clears the link.
TEST_F(SessionRefreshTest, ALinkKeptForOneUserIsDroppedWhenAnotherIsSignedIn) {
    // A session that changes hands without passing through the sign-out the router sees.
    auto& redirect = *app().container().read(redirectProvider);
    StaffSession first;
    first.status = SessionStatus::signedIn;
    first.user = AppUser::fromJson(userJson(1, {}));
    first.memberships = {Membership::fromJson(labMember(4, "owner"))};
    first.membership = first.memberships.at(0);
    // An absent result means the location may stand; the call remembers it as a side effect.
    EXPECT_EQ(redirect(first, u"/orders/12"_s), std::nullopt);
    EXPECT_EQ(redirect.rememberedLink(), u"/orders/12"_s);
    // Copied from the first, so the user is the one difference and the facility cannot be what
    // drops the link.
    StaffSession second = first;
    second.user = AppUser::fromJson(userJson(2, {}));
    // With the link kept, the sign-in page would have led to /orders/12; for the second user it
    // leads home.
    EXPECT_EQ(redirect(second, u"/login"_s), u"/"_s);
    EXPECT_EQ(redirect.rememberedLink(), std::nullopt);
}

TEST_F(SessionRefreshTest, ASessionRefreshWithTheSameValuesKeepsTheOrderScreen) {
    const Json technician = namedUser({labMember(4, "technician")});
    signedInAs(technician);
    start();
    router().go(u"/orders/12"_s);
    ASSERT_TRUE(lands(u"/orders/12"_s));
    auto* page = shownAs<OrderPage>();
    ASSERT_TRUE(page);
    // Tracks the inner screen rather than the page, because the page may stay while its screen is
    // rebuilt.
    const QPointer<QWidget> before = page->screen();
    ASSERT_TRUE(before);

    // The session changes in what the order page does not pass on: the user's name.
    Json renamed = technician;
    renamed["name"] = "منى أحمد";
    app().server().queue(method("GET"), u"/me"_s, userAnswer(renamed));
    runTask(notifier().refresh());
    ASSERT_EQ(session().user->name, QStringLiteral(u"منى أحمد"));
    // A screen released with deleteLater would still be alive here; delivering the deferred
    // deletions makes the QPointer check below catch it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownAs<OrderPage>(), page);
    EXPECT_TRUE(before) << "the screen was not deleted";
    EXPECT_EQ(page->screen(), before.data()) << "the same screen";

    // What the page passes changes: the results tool goes with the technician's role.
    app().server().queue(method("GET"), u"/me"_s,
                         userAnswer(namedUser({labMember(4, "receptionist")})));
    runTask(notifier().refresh());
    // The page's arguments follow the refresh at once, while the new screen is waited for.
    EXPECT_FALSE(page->args().resultsTool);
    // If the old screen has been deleted, before is null by now, so the wait asks for a screen
    // that exists as well as one that differs.
    EXPECT_TRUE(waitUntil([&] { return page->screen() && page->screen() != before.data(); }));
}

TEST_F(SessionRefreshTest, AWrapperBuildsItsScreenAgainForAnotherFacility) {
    signedInAs(namedUser({labMember(4, "receptionist"), labMember(5, "owner")}));
    notifier().select(session().memberships.at(0));
    start();
    ASSERT_TRUE(lands(u"/"_s));
    auto* today = shownAs<TodayPage>();
    // The tab's page is kept as a plain pointer because it has to survive the switch; the check
    // after the second select proves it does.
    ASSERT_TRUE(today);
    EXPECT_EQ(today->args().title, QStringLiteral(u"معمل 4"));
    // The receptionist of facility 4 does not see the commission and the owner of facility 5 does,
    // so the flag shows that the role is read again along with the facility.
    EXPECT_FALSE(today->args().showCommission);
    QPointer<QWidget> before = today->screen();

    notifier().select(session().memberships.at(1));
    EXPECT_EQ(shownAs<TodayPage>(), today) << "the tab stays, its screen is replaced";
    EXPECT_EQ(today->args().title, QStringLiteral(u"معمل 5"));
    EXPECT_TRUE(today->args().showCommission);
    // The repository handed to the screen must change with the title, or the new heading would
    // stand over the old facility's orders.
    EXPECT_EQ(today->args().context.orders->facilityId(), 5);
    EXPECT_NE(today->screen(), before.data());
    auto* screen = qobject_cast<ProviderTodayScreen*>(today->screen());
    // The cast also confirms that the replacement is of the expected kind, and the title is read
    // from the screen itself, not from the arguments.
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), QStringLiteral(u"معمل 5"));
}

// Every tile of the settings tab, for every role, in the tab's order: the office's, the
// market's, the stock's and the money's entries, then the laboratory's own cards.
TEST(SettingsTilesTest, EachRoleSeesItsEntries) {
    // Makes a membership from a role's text and extra permissions, leaving its other fields at
    // their defaults.
    const auto member = [](const char* role, QStringList permissions = {}) {
        Membership m;
        m.role = StaffRole::parse(QString::fromLatin1(role));
        m.permissions = std::move(permissions);
        return m;
    };
    // The groups below are joined in the tab's order, and the lists are compared whole, so a tile
    // in the wrong place fails like a missing one.
    const QStringList market = {u"zonesTile"_s, u"supportTile"_s, u"passwordTile"_s};
    const QStringList drawer = {u"zonesTile"_s, u"shiftTile"_s, u"supportTile"_s,
                                u"passwordTile"_s};
    // Contains the drawer's tiles too, but with others between them, so it is written out in full
    // and not built from drawer.
    const QStringList managing = {u"dataTransferTile"_s, u"contractsTile"_s, u"zonesTile"_s,
                                  u"shiftTile"_s,        u"panelsTile"_s,    u"supportTile"_s,
                                  u"passwordTile"_s};
    const QStringList supplies = {u"suppliesTile"_s};
    const QStringList leads = {u"suppliesTile"_s, u"leadsTile"_s};
    const QStringList payments = {u"paymentsTile"_s};
    const QStringList money = {u"paymentsTile"_s, u"accountsTile"_s, u"priceListTile"_s,
                               u"locationTile"_s};
    const QStringList deliveries = {u"deliveriesTile"_s};
    const QStringList attendance = {u"attendanceTile"_s};
    const QStringList lab = {u"labTestsTile"_s, u"labQcTile"_s};
    // What is left without a role that counts: zones, support, password, supplies and attendance,
    // 5 tiles.
    const QStringList bare = market + supplies + attendance;
    struct Row {
        const char* name;
        Membership membership;
        QStringList tiles;
    };
    // The first row has a default membership, and roles the tab gives nothing extra to end with
    // the same bare list. "Owner" with a capital gets those 5 tiles where "owner" gets 23. The
    // last two rows add one permission each, and each gains exactly one tile after attendance.
    const std::vector<Row> rows = {
        {"no membership", Membership(), bare},
        {"owner", member("owner"),
         QStringList{u"payrollTile"_s, u"branchesTile"_s, u"branchAccountsTile"_s} + managing +
             leads + money + attendance +
             QStringList{u"accountingTile"_s, u"staffTile"_s, u"reportsTile"_s,
                         u"companiesTile"_s} +
             lab},
        {"manager", member("manager"),
         managing + leads + money + attendance + QStringList{u"companiesTile"_s} + lab},
        {"technician", member("technician"),
         deliveries + drawer + supplies + payments + attendance + lab},
        {"pharmacist", member("pharmacist"),
         deliveries + drawer + supplies + payments + attendance},
        {"receptionist", member("receptionist"), drawer + leads + payments + attendance},
        {"cashier", member("cashier"), drawer + supplies + payments + attendance},
        {"doctor", member("doctor"), bare},
        {"delivery", member("delivery"), deliveries + bare},
        {"no role", member(""), bare},
        // Roles compare exactly.
        {"Owner", member("Owner"), bare},
        {"DELIVERY", member("DELIVERY"), bare},
        {"cashier closing the day", member("cashier", {u"accounting.close_day"_s}),
         drawer + supplies + payments + attendance + QStringList{u"accountingTile"_s}},
        {"receptionist with reports", member("receptionist", {u"reports.view"_s}),
         drawer + leads + payments + attendance + QStringList{u"reportsTile"_s}},
    };
    kit::ProviderContainer container;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The facility's id is 4 throughout, so the rows differ by membership alone.
        EXPECT_EQ(settingsTileNames(container, 4, row.membership), row.tiles);
    }

    // What the laboratory's own cards open: a location, or the companies' page of their own.
    QHash<QString, QString> pushed;
    for (const TileEntry& entry : labEntries(container)) {
        // An entry opens either a page it makes itself or a location. Companies is the one with a
        // page, and its location is empty, as checked below.
        EXPECT_EQ(bool(entry.page), entry.name == u"companiesTile"_s) << entry.name.toStdString();
        pushed.insert(entry.name, entry.location);
    }
    EXPECT_EQ(pushed.value(u"attendanceTile"_s), u"/attendance"_s);
    EXPECT_EQ(pushed.value(u"accountingTile"_s), u"/accounting"_s);
    EXPECT_EQ(pushed.value(u"staffTile"_s), u"/staff"_s);
    EXPECT_EQ(pushed.value(u"reportsTile"_s), u"/reports"_s);
    EXPECT_EQ(pushed.value(u"companiesTile"_s), QString()) << "a page of its own, without a route";
    EXPECT_EQ(pushed.value(u"labTestsTile"_s), u"/lab-tests"_s);
    EXPECT_EQ(pushed.value(u"labQcTile"_s), u"/lab-qc"_s);
}

} // namespace

// Runs signed out. Both rounds use the same harness, as only the view is dropped between them, so
// each round has to bring the router back to the sign-in page for the next.
TEST_F(SessionRefreshTest, TheSignInLinksOpenTheirPagesAboveIt) {
    for (const auto& [button, where] : {std::pair{u"forgotPasswordButton"_s, u"/forgot-password"_s},
                                        std::pair{u"registerButton"_s, u"/register"_s}}) {
        SCOPED_TRACE(where.toStdString());
        start();
        ASSERT_TRUE(lands(u"/login"_s));
        auto* link = shown()->findChild<QPushButton*>(button);
        ASSERT_NE(link, nullptr);
        link->click();
        EXPECT_TRUE(lands(where));
        // The page was pushed and did not replace the sign-in page, which is what lets the pop
        // return there.
        EXPECT_TRUE(router().canPop());
        router().pop();
        EXPECT_TRUE(lands(u"/login"_s));
        stop();
    }
}
