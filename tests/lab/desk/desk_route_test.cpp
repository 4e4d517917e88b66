/*
 * Signs in a member with two memberships, selects the first, opens /desk and then switches to the
 * second while the screen is open. One DeskScreen has to go from the working desk, with its
 * catalogue and shift shortcut, to the closed one.
 */
#include "lab/features/desk/desk_screen.h"
#include "tests/lab/router/router_fixture.h"

#include <QtWidgets/QAbstractButton>

namespace zuvo::test {
namespace {

using namespace Qt::Literals::StringLiterals;

class DeskRouteTest : public RouterFixture {};

TEST_F(DeskRouteTest, TheDeskTabFollowsTheSelectedMembershipsRole) {
    signedInAs(namedUser({labMember(4, "cashier"), labMember(5, "accountant")}));
    // The membership and the catalogue answer are both set before start(), so the first load of
    // the desk finds them.
    notifier().select(session().memberships.at(0));
    app().server().on(
        u"GET"_s, u"/provider/4/lab-desk/catalog"_s,
        Answer::json(Json{{"tests", Json::array({{{"id", 1}, {"name", "CBC"}, {"price", 90}}})}}));
    start();
    router().go(u"/desk"_s);
    ASSERT_TRUE(lands(u"/desk"_s));
    auto* desk = shownAs<lab::DeskScreen>();
    ASSERT_NE(desk, nullptr);
    ASSERT_TRUE(waitUntil([&] { return findByName<QWidget>(desk, u"catalogList"_s) != nullptr; }));
    EXPECT_NE(findByName<QAbstractButton>(desk, u"shiftShortcut"_s), nullptr);
    EXPECT_EQ(findByName<QAbstractButton>(desk, u"panelsShortcut"_s), nullptr);

    // Another facility where the member is no desk role: the bare app bar only.
    notifier().select(session().memberships.at(1));
    ASSERT_TRUE(waitUntil([&] {
        return findByName<QWidget>(desk, u"deskClosed"_s) &&
               !findByName<QWidget>(desk, u"deskShortcuts"_s);
    }));
    EXPECT_EQ(desk->title(), u"الشباك"_s);
    EXPECT_EQ(findByName<QWidget>(desk, u"deskForm"_s), nullptr);
    EXPECT_EQ(findByName<QAbstractButton>(desk, u"shiftShortcut"_s), nullptr);
    // The shortcuts leave the widget tree, but clearButton must still be in it, only hidden.
    EXPECT_FALSE(findByName<QAbstractButton>(desk, u"clearButton"_s)->isVisible());
}

} // namespace
} // namespace zuvo::test
