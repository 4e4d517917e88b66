/*
 * Opens the user's own data from the settings page, changes the name and saves. The save sends
 * PATCH /me, and the session then reads GET /me again, so the new name must reach the session
 * while the router returns to settings.
 */
#include "lab/router/pages/facility_pages.h"
#include "tests/lab/router/router_fixture.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"
#include "ui/src/my_data/my_data_screen.h"

#include <QtWidgets/QLineEdit>

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;

namespace {

class MyDataPageTest : public RouterFixture {};

} // namespace

TEST_F(MyDataPageTest, TheSettingsPageOpensItAndASaveRefreshesTheSession) {
    const Json user = namedUser({labMember(4, "owner")});
    ASSERT_EQ(signedInAs(user).status, SessionStatus::signedIn);
    start();
    router().go(u"/settings"_s);
    ASSERT_TRUE(lands(u"/settings"_s));
    auto* settings = shownAs<lab::SettingsPage>();
    ASSERT_TRUE(settings && settings->args().openOwnData);
    settings->args().openOwnData();
    ASSERT_TRUE(waitUntil([&] { return shownAs<MyDataScreen>() != nullptr; }));
    // Two pages on the root stack: the shell with the settings tab, and the data page above it.
    EXPECT_EQ(router().rootStack().size(), 2u);

    // A copy with one field changed, so the two answers differ from the signed-in user in the name
    // alone.
    Json renamed = user;
    renamed["name"] = "منى علي";
    app().server().on(u"PATCH"_s, u"/me"_s, Answer::json(Json{{"data", renamed}}));
    app().server().queue(u"GET"_s, u"/me"_s, userAnswer(renamed));
    auto* screen = shownAs<MyDataScreen>();
    ASSERT_TRUE(typeText(findByName<FormField>(screen, u"name"_s)->input(), u"منى علي"_s));
    ASSERT_TRUE(click(findByName<BusyButton>(screen, u"saveButton"_s)));

    // The data page closes by itself after the save; nothing here pops it.
    ASSERT_TRUE(waitUntil([&] { return router().rootStack().size() == 1; }));
    EXPECT_EQ(requestsTo("PATCH", u"/me"_s).size(), 1);
    EXPECT_EQ(requestsTo("GET", u"/me"_s).size(), 2); // the restore, then the refresh
    ASSERT_TRUE(session().user);
    EXPECT_EQ(session().user->name, u"منى علي"_s);
    EXPECT_EQ(location(), u"/settings"_s);
}
