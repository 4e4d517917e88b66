#include "lab/router/pages/facility_pages.h"
#include "tests/lab/router/router_fixture.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/my_data/my_data_screen.h"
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
    ProviderSettingsScreen* screen() {
        return findByName<ProviderSettingsScreen>(shown(), u"providerSettingsScreen"_s);
    }
};

} // namespace

TEST_F(SettingsPageTest, TheOnlyFacilitysOwnerSignsOutThroughTheConfirmation) {
    openSettings(namedUser({labMember(4, "owner")}));
    ASSERT_EQ(app().storedToken(), u"stored-token"_s);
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
