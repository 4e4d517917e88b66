/*
 * Signs in one member with three lab memberships and drives the desk tab through the router while
 * the selected membership changes. A selection made on the session notifier reaches the desk
 * screen, which loads that facility's catalogue and rebuilds its shortcuts and form inside the
 * same screen object. Catalogue answers are registered before the selection that needs them, and
 * the results are polled because they arrive later.
 */
#include "lab/features/desk/desk_catalog_list.h"
#include "lab/features/desk/desk_screen.h"
#include "tests/lab/router/router_fixture.h"
#include "tests/support/widgets/widget_helpers.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>

namespace zuvo::test {
namespace {

using namespace Qt::Literals::StringLiterals;

class DeskRouteTest : public RouterFixture {};

TEST_F(DeskRouteTest, TheDeskTabFollowsTheSelectedMembershipsRole) {
    signedInAs(namedUser(
        {labMember(4, "cashier"), labMember(6, "receptionist"), labMember(5, "accountant")}));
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
    // A cashier gets the shift shortcut but not the panels one.
    EXPECT_NE(findByName<QAbstractButton>(desk, u"shiftShortcut"_s), nullptr);
    EXPECT_EQ(findByName<QAbstractButton>(desk, u"panelsShortcut"_s), nullptr);

    // Another facility at the desk: its own catalogue, and nothing ticked for the first one.
    app().server().on(
        u"GET"_s, u"/provider/6/lab-desk/catalog"_s,
        Answer::json(Json{{"tests", Json::array({{{"id", 2}, {"name", "TSH"}, {"price", 80}}})}}));
    auto* list = findByName<lab::CatalogList>(desk, u"catalogList"_s);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->rows()->index(0)).center());
    ASSERT_EQ(findByName<QLabel>(desk, u"testsTitle"_s)->text(), u"التحاليل (1)"_s);
    notifier().select(session().memberships.at(1));
    // Looks the list up afresh on each poll instead of using list, which the rebuild for the new
    // facility may have deleted.
    ASSERT_TRUE(waitUntil([&] {
        auto* shown = findByName<lab::CatalogList>(desk, u"catalogList"_s);
        return shown && shown->rows()->rowCount() == 1 && shown->rows()->record(0).name == u"TSH"_s;
    }));
    EXPECT_EQ(findByName<QLabel>(desk, u"testsTitle"_s)->text(), u"التحاليل (0)"_s);
    // The same pointer comes back, so the switch changed the content and desk stays usable below.
    EXPECT_EQ(shownAs<lab::DeskScreen>(), desk);

    // Another facility where the member is no desk role: the bare app bar only.
    notifier().select(session().memberships.at(2));
    ASSERT_TRUE(waitUntil([&] {
        return findByName<QWidget>(desk, u"deskClosed"_s) &&
               !findByName<QWidget>(desk, u"deskShortcuts"_s);
    }));
    EXPECT_EQ(desk->title(), u"الشباك"_s);
    EXPECT_EQ(findByName<QWidget>(desk, u"deskForm"_s), nullptr);
    EXPECT_EQ(findByName<QAbstractButton>(desk, u"shiftShortcut"_s), nullptr);
    // The clear button is hidden, not removed, so it can be dereferenced where the shortcuts are
    // gone.
    EXPECT_FALSE(findByName<QAbstractButton>(desk, u"clearButton"_s)->isVisible());
}

} // namespace
} // namespace zuvo::test
