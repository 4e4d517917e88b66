#include "ui/src/common/tabbed_screen.h"

#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/helpers_fixture.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <array>
#include <memory>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

class TabbedScreenTest : public ::testing::Test {
protected:
    TabbedScreenTest() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        screen = std::make_unique<TabbedScreen>(u"الصفحة"_s, kit::PageContext{},
                                                ScreenPage::Leading::None, u"pageTabs"_s);
        // Three tabs; the second shows only while its right holds.
        QList<TabbedScreen::Tab> tabs;
        for (int i = 0; i < 3; ++i)
            tabs.append({u"تبويب "_s + QString::number(i),
                         i == 1 ? std::function<bool()>([this] { return mayManage; })
                                : std::function<bool()>(),
                         [this, i]() -> QWidget* {
                             ++builds[std::size_t(i)];
                             auto* page = new QLabel(u"صفحة "_s + QString::number(i));
                             page->setObjectName(u"page"_s + QString::number(i));
                             return page;
                         }});
        screen->setTabs(tabs);
        screen->resize(600, 400);
        screen->show();
    }

    QStringList titles() const {
        QStringList shown;
        for (int i = 0; i < screen->tabBar()->count(); ++i)
            shown.append(screen->tabBar()->tabText(i));
        return shown;
    }
    void clickTab(int index) {
        QTabBar* bar = screen->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }

    bool mayManage = true;
    std::array<int, 3> builds{};
    std::unique_ptr<TabbedScreen> screen;
};

TEST_F(TabbedScreenTest, APageIsBuiltWhenItsTabIsFirstShownAndKept) {
    EXPECT_EQ(titles(), (QStringList{u"تبويب 0"_s, u"تبويب 1"_s, u"تبويب 2"_s}));
    EXPECT_EQ(screen->currentTab(), 0);
    EXPECT_EQ(builds, (std::array<int, 3>{1, 0, 0}));
    EXPECT_EQ(screen->tabPage(2), nullptr);

    for (const int index : {2, 0, 2, 1})
        clickTab(index);
    EXPECT_EQ(screen->currentTab(), 1);
    EXPECT_EQ(builds, (std::array<int, 3>{1, 1, 1}));
    ASSERT_NE(screen->tabPage(1), nullptr);
    EXPECT_TRUE(screen->tabPage(1)->isVisible());
    EXPECT_FALSE(screen->tabPage(0)->isVisible());
}

// Tabs follow their rights when they change, and the pages are built again; the tab shown
// stays when it is still allowed.
TEST_F(TabbedScreenTest, ARightsChangeShowsTheAllowedTabsAndBuildsThePagesAgain) {
    clickTab(2);
    screen->setTabTitle(1, u"إدارة (٢)"_s);
    mayManage = false;
    screen->applyRights();
    EXPECT_EQ(titles(), (QStringList{u"تبويب 0"_s, u"تبويب 2"_s}));
    EXPECT_EQ(screen->currentTab(), 2);
    EXPECT_FALSE(screen->isTabShown(1));
    EXPECT_EQ(builds, (std::array<int, 3>{1, 0, 2}));
    EXPECT_EQ(screen->tabPage(0), nullptr) << "built again when shown again";

    // The tab that comes back keeps the title given while it was away.
    mayManage = true;
    screen->applyRights();
    EXPECT_EQ(titles(), (QStringList{u"تبويب 0"_s, u"إدارة (٢)"_s, u"تبويب 2"_s}));
    EXPECT_EQ(screen->currentTab(), 2);
    clickTab(1);
    EXPECT_EQ(builds, (std::array<int, 3>{1, 1, 3}));

    // The tab shown goes: the first allowed one shows.
    mayManage = false;
    screen->applyRights();
    EXPECT_EQ(screen->currentTab(), 0);
    EXPECT_EQ(builds, (std::array<int, 3>{2, 1, 3}));
    ASSERT_TRUE(waitUntil([&] { return screen->findChildren<QLabel*>(u"page1"_s).isEmpty(); }));
}

// The bar has no style sheet: the chosen tab is drawn from the palette, in the highlight colour
// and underlined, and the tabs share the width.
TEST_F(TabbedScreenTest, TheChosenTabIsUnderlinedInTheHighlightWithoutAStyleSheet) {
    QTabBar* bar = screen->tabBar();
    EXPECT_TRUE(bar->styleSheet().isEmpty());
    EXPECT_EQ(bar->objectName(), u"pageTabs"_s);
    clickTab(1);
    ASSERT_TRUE(waitUntil([&] { return bar->width() > 500; }));
    const QImage image = bar->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    const auto underline = [&](int index) {
        const QRect tab = bar->tabRect(index);
        return image.pixelColor(int(tab.center().x() * ratio), int((tab.bottom() - 1) * ratio));
    };
    const QColor highlight = bar->palette().color(QPalette::Highlight);
    EXPECT_EQ(underline(1).rgb(), highlight.rgb());
    EXPECT_NE(underline(0).rgb(), highlight.rgb());
    EXPECT_NE(underline(2).rgb(), highlight.rgb());
    // Right to left: the first tab at the right.
    EXPECT_GT(bar->tabRect(0).center().x(), bar->tabRect(2).center().x());
    EXPECT_NEAR(bar->tabRect(0).width(), bar->tabRect(2).width(), 2);
}

} // namespace
} // namespace zuvo
