/*
 * Checks when backOrHome gives a page a home button and what the button does. The route table puts
 * an order page outside a shell with two tabs, and the order page adds the button only if
 * backOrHome returns one. The tests reach that page once with push(), which leaves a page to go
 * back to, and once with go(), which does not.
 */
#include "ui/src/common/back_or_home.h"

#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::Literals::StringLiterals;

// An order page whose app bar leads with backOrHome, above a shell with the today tab at "/".
QWidget* orderPage(const kit::PageContext& context) {
    auto* page = new QWidget;
    page->setObjectName(u"order"_s);
    auto* layout = new QVBoxLayout(page);
    // backOrHome returns null when the page can be popped, so the result has to be checked before
    // it enters the layout.
    if (QToolButton* leading = backOrHome(context, page))
        layout->addWidget(leading);
    return page;
}

QWidget* namedPage(const kit::PageContext& context) {
    auto* page = new QWidget;
    page->setObjectName(context.path);
    return page;
}

kit::RouteTable routes() {
    kit::RouteTable table;
    // Outside the shell's branches, so that going to it directly leaves nothing beneath it to pop.
    table.routes = {{u"/orders/:id"_s, &orderPage}};
    kit::ShellRoute shell;
    shell.branches = {kit::ShellBranch{u"/"_s, {{u"/"_s, &namedPage}}},
                      kit::ShellBranch{u"/orders"_s, {{u"/orders"_s, &namedPage}}}};
    table.shell = std::move(shell);
    return table;
}

class BackOrHomeTest : public ::testing::Test {
protected:
    void SetUp() override {
        router = std::make_unique<kit::Router>(routes(), u"/orders"_s);
        view = std::make_unique<kit::RouterView>(router.get());
        view->resize(600, 400);
        view->show();
    }

    // Null means either no order page or no button on it, so a test that expects null must first
    // assert that the page exists.
    QToolButton* homeButton() const {
        QWidget* page = findByName(view.get(), u"order"_s);
        return page ? findByName<QToolButton>(page, u"homeButton"_s) : nullptr;
    }

    std::unique_ptr<kit::Router> router;
    // Declared after router so that it is destroyed first: it holds a plain pointer to the router.
    std::unique_ptr<kit::RouterView> view;
};

TEST_F(BackOrHomeTest, APushedPageGetsNothing) {
    auto pushed = router->push(u"/orders/7"_s);
    ASSERT_NE(findByName(view.get(), u"order"_s), nullptr);
    EXPECT_EQ(homeButton(), nullptr);
}

TEST_F(BackOrHomeTest, APageReachedDirectlyGetsTheHomeButtonThatGoesToToday) {
    router->go(u"/orders/7"_s); // as a push message or a remembered link opens it
    ASSERT_FALSE(router->canPop());
    QToolButton* home = homeButton();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->toolTip(), u"الرئيسية"_s);
    EXPECT_FALSE(home->icon().isNull());

    ASSERT_TRUE(click(home));
    EXPECT_EQ(router->location(), u"/"_s);
    EXPECT_FALSE(router->canPop()) << "it replaces the location instead of pushing";
    // Waits, as the old page may outlast the change of location for a while.
    EXPECT_TRUE(waitUntil([&] { return findByName(view.get(), u"order"_s) == nullptr; }));
}

} // namespace
} // namespace zuvo
