/*
 * Runs the settings tab inside a started router with prepared server answers, and checks what a
 * role sees there, where the tiles lead and how signing out ends. Each test begins with
 * openSettings, which signs one user in at facility 4 and waits for the screen. Later steps look
 * widgets up again through screen() and shown(), because navigation changes what is shown. The
 * root stack tells the two layouts apart: one entry is the shell with its tabs, two entries mean a
 * screen lies above it.
 */
#include "lab/router/pages/facility_pages.h"
#include "tests/lab/router/router_fixture.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/my_data/my_data_screen.h"
#include "ui/src/office/branches_screen.h"
#include "ui/src/office/deliveries_screen.h"
#include "ui/src/office/payroll_screen.h"
#include "ui/src/provider_settings/provider_settings_screen.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;

namespace {

class SettingsPageTest : public RouterFixture {
protected:
    // Both answers are registered before the sign-in and the start, so they are ready for whatever
    // the opening screens request. The facility id in the path has to match the id the tests pass
    // to labMember. The helper returns void because the ASSERT macros can only be used in void
    // functions.
    void openSettings(const Json& user) {
        app().server().on(method("GET"), u"/provider/4"_s,
                          Answer::json(Json{{"data", {{"id", 4}, {"name", "معمل 4"}}}}));
        app().server().on(method("POST"), u"/auth/logout"_s, Answer::json(Json::object()));
        ASSERT_EQ(signedInAs(user).status, SessionStatus::signedIn);
        start();
        router().go(u"/settings"_s);
        ASSERT_TRUE(lands(u"/settings"_s));
        ASSERT_TRUE(waitUntil([&] { return screen() != nullptr; }));
    }
    // Looks the screen up on each call instead of keeping a pointer. It gives null while the
    // screen is not on display, which the waits rely on.
    ProviderSettingsScreen* screen() {
        return findByName<ProviderSettingsScreen>(shown(), u"providerSettingsScreen"_s);
    }
    // Either navigation widget counts, so the result does not depend on which one the layout uses.
    // Visibility is checked as well as existence, because a bar that exists but is hidden must not
    // count as shown tabs.
    bool tabsShown() {
        for (const QString& name : {u"navigationRail"_s, u"bottomBar"_s})
            if (auto* bar = findByName<QWidget>(view.get(), name); bar && bar->isVisible())
                return true;
        return false;
    }
    // The tile opens its screen on the root stack above the shell, and back returns to the
    // settings tab with its tabs.
    void opensAboveTheShell(const QString& tile, const std::function<bool(QWidget*)>& opened) {
        // Several tiles share this helper, so the trace puts the tile's name on each failure.
        SCOPED_TRACE(tile.toStdString());
        ASSERT_TRUE(tabsShown());
        ASSERT_TRUE(click(findByName<QAbstractButton>(screen(), tile)));
        // shown() is read anew on each poll, since the page that opened() has to judge appears
        // only after the click.
        ASSERT_TRUE(waitUntil([&] { return opened(shown()); }));
        EXPECT_EQ(router().rootStack().size(), 2u);
        EXPECT_FALSE(tabsShown());
        ASSERT_TRUE(click(findByName<QAbstractButton>(shown(), u"appBarBack"_s)));
        ASSERT_TRUE(waitUntil([&] { return router().rootStack().size() == 1u; }));
        EXPECT_EQ(location(), u"/settings"_s);
        // The location is already right once the stack has shrunk, but the widgets are given time
        // to reappear. Waiting for them also leaves the settings tab ready for the next tile.
        EXPECT_TRUE(waitUntil([&] { return screen() != nullptr && tabsShown(); }));
    }
};

} // namespace

TEST_F(SettingsPageTest, TheOnlyFacilitysOwnerSignsOutThroughTheConfirmation) {
    openSettings(namedUser({labMember(4, "owner")}));
    ASSERT_EQ(app().storedToken(), u"stored-token"_s);
    // With a single membership there is no other facility to switch to, so the button is absent.
    EXPECT_FALSE(findByName(screen(), u"switchFacilityButton"_s));
    // The tiles of the router stand on the screen.
    EXPECT_TRUE(findByName(screen(), u"attendanceTile"_s));
    EXPECT_TRUE(findByName(screen(), u"integrationsTile"_s));

    ASSERT_TRUE(click(findByName<QPushButton>(screen(), u"logoutButton"_s)));
    QDialog* dialog = openDialog(screen());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(findByText<QLabel>(dialog, u"تسجيل الخروج؟"_s));
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"سجّل خروج"_s)));

    ASSERT_TRUE(lands(u"/login"_s));
    EXPECT_TRUE(waitUntil([&] { return shown() && shown()->objectName() == u"loginPage"_s; }));
    // Exactly one request shows that confirming ends the sign-in on the server once; the token and
    // session checks below cover the local side.
    EXPECT_EQ(requestsTo("POST", u"/auth/logout"_s).size(), 1);
    EXPECT_EQ(app().storedToken(), std::nullopt);
    EXPECT_EQ(session().status, SessionStatus::signedOut);
}

TEST_F(SettingsPageTest, ACancelledSignOutLeavesTheSessionAlone) {
    openSettings(namedUser({labMember(4, "receptionist")}));
    ASSERT_TRUE(click(findByName<QPushButton>(screen(), u"logoutButton"_s)));
    QDialog* dialog = openDialog(screen());
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"رجوع"_s)));
    // The usable button marks the end of the cancelled flow. Only then do the checks that nothing
    // was sent and the token stayed mean something.
    ASSERT_TRUE(waitUntil(
        [&] { return findByName<QPushButton>(screen(), u"logoutButton"_s)->isEnabled(); }));
    EXPECT_EQ(location(), u"/settings"_s);
    EXPECT_TRUE(requestsTo("POST", u"/auth/logout"_s).isEmpty());
    EXPECT_EQ(app().storedToken(), u"stored-token"_s);
    // A receptionist sees the lock card and no integrations.
    EXPECT_TRUE(waitUntil([&] { return findByName(screen(), u"lockCard"_s) != nullptr; }));
    EXPECT_FALSE(findByName(screen(), u"integrationsTile"_s));
}

TEST_F(SettingsPageTest, TheHeaderCardOpensTheOwnDataAboveTheShell) {
    openSettings(namedUser({labMember(4, "technician")}));
    ASSERT_TRUE(click(findByName<QAbstractButton>(screen(), u"profileCard"_s)));
    ASSERT_TRUE(waitUntil([&] { return shownAs<MyDataScreen>() != nullptr; }));
    EXPECT_EQ(router().rootStack().size(), 2u);
}

TEST_F(SettingsPageTest, TheOwnersTilesOpenAboveTheShellAndBackReturnsToTheTabs) {
    openSettings(namedUser({labMember(4, "owner")}));
    // The lambdas return the cast pointer, which becomes the bool. qobject_cast gives null for a
    // missing widget or one of another class, so the wait goes on until the expected screen is up.
    const struct {
        QString tile;
        std::function<bool(QWidget*)> opened;
    } tiles[] = {
        {u"payrollTile"_s, [](QWidget* w) { return qobject_cast<PayrollScreen*>(w); }},
        {u"branchesTile"_s, [](QWidget* w) { return qobject_cast<BranchesScreen*>(w); }},
        {u"branchAccountsTile"_s,
         [](QWidget* w) { return qobject_cast<BranchAccountsScreen*>(w); }},
    };
    // One start serves all three tiles, because each round ends back on the settings tab with a
    // root stack of one.
    for (const auto& t : tiles)
        opensAboveTheShell(t.tile, t.opened);
}

TEST_F(SettingsPageTest, TheCouriersDeliveriesOpenAboveTheShellAndBackReturnsToTheTabs) {
    openSettings(namedUser({labMember(4, "delivery")}));
    opensAboveTheShell(u"deliveriesTile"_s,
                       [](QWidget* w) { return qobject_cast<DeliveriesScreen*>(w); });
}
