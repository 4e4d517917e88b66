/*
 * Checks that the view's widgets follow the router's stacks. Tests navigate through the router or
 * its shell, then look at the page the view shows and at which widgets survive. Removed pages are
 * deleted later, not at once, so tests hold them in QPointers and flush the pending deletes before
 * expecting null. Pages of the shell's branches sit in stacked widgets of their own and keep their
 * state while another tab is shown.
 */
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "tests/kit/router/test_routes.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>
#include <gtest/gtest.h>

#include <memory>

namespace kit {
namespace {

using namespace Qt::StringLiterals;
using testing::testRoutes;

// No event loop runs between the steps of a test, so deleteLater would have no effect there. This
// delivers the pending deletes for all objects at a moment the test chooses.
void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Null for a null page as well as for a page without such a field.
QLineEdit* fieldOf(QWidget* page) {
    return page ? page->findChild<QLineEdit*>(u"field"_s) : nullptr;
}

class RouterViewTest : public ::testing::Test {
protected:
    // A child reports itself visible only when its ancestors are shown, so the isVisible checks
    // need the view on screen first.
    RouterViewTest() { view->show(); }

    QWidget* branchPage(int branch, std::size_t at) const {
        return view->pageWidget(router->branchStack(branch).at(at).id);
    }
    // The name is built from the branch index, so branch 1 is looked up as routerBranch1.
    QStackedWidget* branchStack(int branch) const {
        return view->findChild<QStackedWidget*>(u"routerBranch%1"_s.arg(branch));
    }
    // The page a user sees: the root stack's top, or inside the shell the current branch's top.
    QWidget* visiblePage() const {
        QWidget* top = view->currentPage();
        if (top && top->objectName() == u"shellFrame"_s)
            return branchStack(router->shell()->currentIndex())->currentWidget();
        return top;
    }

    // Declared before the view, which holds a pointer to it, so by default the view is destroyed
    // first.
    std::unique_ptr<Router> router = std::make_unique<Router>(testRoutes());
    std::unique_ptr<RouterView> view = std::make_unique<RouterView>(router.get());
};

TEST_F(RouterViewTest, ShowsTheTopPageAndDeletesALeavingPageLater) {
    router->go(u"/login"_s);
    QPointer<QWidget> login = view->currentPage();
    ASSERT_TRUE(login);
    EXPECT_EQ(login->objectName(), u"/login"_s);

    auto forgot = router->push(u"/forgot-password"_s, QString(u"a@b.c"_s));
    QPointer<QWidget> forgotPage = view->currentPage();
    ASSERT_TRUE(forgotPage);
    EXPECT_EQ(forgotPage->objectName(), u"/forgot-password"_s);
    EXPECT_EQ(forgotPage->property("extra").toString(), u"a@b.c"_s);
    EXPECT_TRUE(forgotPage->property("canPop").toBool());

    router->pop();
    EXPECT_EQ(view->currentPage(), login.data());
    EXPECT_TRUE(login->isVisible());
    EXPECT_TRUE(forgotPage); // still there for a coroutine of the page to look at
    EXPECT_FALSE(forgotPage->isVisible());
    runDeferredDeletes();
    EXPECT_FALSE(forgotPage);
    EXPECT_TRUE(login);

    // An unknown location still replaces the stack: the login page goes and the default error page
    // shows the requested location.
    router->go(u"/nowhere"_s);
    runDeferredDeletes();
    EXPECT_FALSE(login);
    QWidget* error = view->currentPage();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->objectName(), u"routerErrorPage"_s);
    auto* where = error->findChild<QLabel*>(u"routerErrorLocation"_s);
    ASSERT_TRUE(where);
    EXPECT_EQ(where->text(), u"/nowhere"_s);
}

TEST_F(RouterViewTest, TableErrorPageReplacesTheDefaultOne) {
    RouteTable table = testRoutes();
    table.errorPage = [](const PageContext& context) {
        auto* page = new QLabel(context.location);
        page->setObjectName(u"custom"_s);
        return page;
    };
    // Starts at a location the table does not know, so the error page is needed as soon as the
    // view is built.
    Router custom(std::move(table), u"/missing"_s);
    RouterView customView(&custom);
    ASSERT_TRUE(customView.currentPage());
    EXPECT_EQ(customView.currentPage()->objectName(), u"custom"_s);
}

TEST_F(RouterViewTest, SwitchingTabsKeepsEveryBranchWidget) {
    // No navigation comes first: the router's starting location already lies inside the shell.
    QWidget* frame = view->currentPage();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->objectName(), u"shellFrame"_s);
    EXPECT_EQ(frame->property("handle").value<QObject*>(), router->shell());

    QPointer<QWidget> today = branchPage(0, 0);
    ASSERT_TRUE(today);
    EXPECT_EQ(visiblePage(), today.data());
    // Typed text lives only in the widget, so finding it again later proves the page was kept and
    // not rebuilt.
    fieldOf(today)->setText(u"نص مكتوب"_s);

    router->shell()->goBranch(1);
    QPointer<QWidget> orders = branchPage(1, 0);
    EXPECT_EQ(visiblePage(), orders.data());
    // This route belongs to the branch, so the page goes on the tab's own stack and the shell
    // frame remains the current page.
    auto archive = router->push(u"/orders/archive"_s);
    QPointer<QWidget> archivePage = visiblePage();
    ASSERT_TRUE(archivePage);
    EXPECT_EQ(archivePage->objectName(), u"/orders/archive"_s);

    router->shell()->goBranch(0);
    runDeferredDeletes();
    ASSERT_TRUE(today);
    EXPECT_EQ(visiblePage(), today.data());
    EXPECT_TRUE(today->isVisible());
    EXPECT_FALSE(orders->isVisible());
    EXPECT_EQ(fieldOf(today)->text(), u"نص مكتوب"_s);
    EXPECT_EQ(view->currentPage(), frame); // the shell itself stays

    // A plain switch restores the tab as it was left, with the archive page still on top.
    router->shell()->goBranch(1);
    EXPECT_EQ(visiblePage(), archivePage.data());

    // Back to the tab's first page: the page above goes, the first page is the same widget.
    router->shell()->goBranch(1, true);
    runDeferredDeletes();
    EXPECT_FALSE(archivePage);
    EXPECT_TRUE(orders);
    EXPECT_EQ(visiblePage(), orders.data());
    EXPECT_TRUE(today);
}

TEST_F(RouterViewTest, PageOutsideTheShellCoversItAndBackReturnsToTheTab) {
    QWidget* frame = view->currentPage();
    router->shell()->goBranch(1);
    QPointer<QWidget> orders = visiblePage();
    fieldOf(orders)->setText(u"12"_s);

    // Unlike the archive, this route lies outside the shell, so its page covers the whole frame on
    // the root stack.
    auto order = router->push(u"/orders/12"_s);
    QWidget* orderPage = view->currentPage();
    ASSERT_TRUE(orderPage);
    EXPECT_EQ(orderPage->objectName(), u"/orders/12"_s);
    EXPECT_TRUE(orderPage->property("canPop").toBool());

    EXPECT_FALSE(orders->isVisible());

    router->pop();
    EXPECT_EQ(view->currentPage(), frame);
    EXPECT_EQ(visiblePage(), orders.data());
    EXPECT_TRUE(orders->isVisible());
    EXPECT_EQ(fieldOf(orders)->text(), u"12"_s);

    // A page reached directly has nothing under it.
    router->go(u"/orders/12"_s);
    EXPECT_FALSE(view->currentPage()->property("canPop").toBool());
    runDeferredDeletes();
    EXPECT_FALSE(orders); // the shell left with its tabs
}

// Reverses the usual order of destruction. The view outlives its router here, so it must drop the
// pages and report no current page instead of following a stale pointer.
TEST_F(RouterViewTest, RouterGoingFirstTakesItsPagesAlong) {
    QPointer<QWidget> frame = view->currentPage();
    auto pending = router->push(u"/chat/1"_s);
    QPointer<QWidget> chat = view->currentPage();
    router.reset();
    runDeferredDeletes();
    EXPECT_FALSE(frame);
    EXPECT_FALSE(chat);
    EXPECT_EQ(view->currentPage(), nullptr);
}

} // namespace
} // namespace kit
