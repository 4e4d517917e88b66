/*
 * Checks the page that frames a screen: its refresh action, the swapping of body and bottom bar,
 * and the place of messages. The refresh test holds a coroutine at a gate, so it can look at the
 * page while a run is under way and then let it end. The other tests change the page and wait
 * where deletion or layout may come later.
 */
#include "ui/src/common/screen_page.h"

#include "ui/src/common/message_bar.h"

#include "tests/support/core/gate.h"
#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroSignal>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <stdexcept>

namespace zuvo {
namespace {

using namespace zuvo::test;

// The refresh stands in for a pull: one at a time, the button back once it ends either way.
TEST(ScreenPageTest, RefreshRunsOnceAtATimeAndRecoversFromAFailure) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing refresh" : "refresh");
        ScreenPage page(QStringLiteral(u"الطلبات"), kit::PageContext{}, ScreenPage::Leading::None);
        Gate gate;
        int runs = 0;
        QToolButton* refresh = page.addRefresh([&]() -> QCoro::Task<> {
            // Counted before the wait, so runs tells how many refreshes were started, not how many
            // ended.
            ++runs;
            co_await qCoro(&gate, &Gate::opened);
            // Thrown after the gate opens, so the failure comes once the coroutine has been
            // suspended and resumed, not inside the click.
            if (fails)
                throw std::runtime_error("offline");
        });
        page.show();
        EXPECT_EQ(refresh->objectName(), QStringLiteral("refreshButton"));
        ASSERT_TRUE(click(refresh));
        EXPECT_FALSE(refresh->isEnabled());
        // The key is a second way to start a refresh, and it has to be ignored while one runs: the
        // count stays at 1.
        QTest::keyClick(&page, Qt::Key_F5);
        EXPECT_EQ(runs, 1);
        gate.open();
        EXPECT_TRUE(waitUntil([&] { return refresh->isEnabled(); }));
        QTest::keyClick(&page, Qt::Key_F5);
        EXPECT_EQ(runs, 2);
        // Lets the second run end too, before the gate and the counter it refers to go out of
        // scope.
        gate.open();
        EXPECT_TRUE(waitUntil([&] { return refresh->isEnabled(); }));
    }
}

TEST(ScreenPageTest, ReplacesBodyAndBottomBar) {
    ScreenPage page(QStringLiteral(u"تفاصيل الطلب"), kit::PageContext{}, ScreenPage::Leading::Back);
    EXPECT_EQ(findByName(&page, QStringLiteral("appBarBack")), nullptr); // nothing to go back to
    EXPECT_EQ(findByName<QLabel>(&page, QStringLiteral("appBarTitle"))->text(),
              QStringLiteral(u"تفاصيل الطلب"));
    // The pointer turns null when the label is deleted, which shows that the page disposes of a
    // body it has replaced.
    QPointer<QWidget> first = new QLabel(QStringLiteral("1"));
    page.setBody(first);
    page.setBottomBar(new QLabel(QStringLiteral("bar")));
    page.setBody(new QLabel(QStringLiteral("2")));
    // A null bar takes the present one away and puts nothing in its place.
    page.setBottomBar(nullptr);
    // Waited for, so a deletion put off to the event loop passes as well.
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
    EXPECT_EQ(page.bottomBar(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(page.body())->text(), QStringLiteral("2"));
}

// The message bar stands above the page's actions, never over them.
TEST(ScreenPageTest, MessagesShowAboveTheBottomBar) {
    QWidget window;
    window.resize(480, 640);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* page = new ScreenPage(QStringLiteral(u"تسعير الطلب"), kit::PageContext{},
                                ScreenPage::Leading::None);
    layout->addWidget(page);
    page->setBody(new QLabel(QStringLiteral("body")));
    window.show();
    showInfo(page, QStringLiteral(u"اكتب سعر CBC."));
    MessageBar* bar = MessageBar::of(page);
    // QRect's bottom() is the last row inside, so in a window 640 high it is 639.
    EXPECT_EQ(bar->geometry().bottom(), window.height() - 1) << "no bottom bar: at the bottom";

    auto* actions = new QPushButton(QStringLiteral(u"إرسال العرض للمريض"));
    actions->setMinimumHeight(52);
    page->setBottomBar(actions);
    // Compares the bar's lower edge with the button's upper one in the window, where the page
    // starts at the top left corner as the layout has no margins. The visibility check keeps a
    // button not yet shown from passing.
    const auto above = [&] {
        const int top = actions->mapTo(&window, QPoint(0, 0)).y();
        return actions->isVisible() && bar->geometry().bottom() < top;
    };
    EXPECT_TRUE(waitUntil(above)) << "a bar added while the message shows";
    showInfo(page, QStringLiteral(u"تم إرسال العرض للمريض."));
    // Checked without waiting: a new message has to be in the right place as soon as it is shown.
    EXPECT_TRUE(above()) << "a new message";
    window.resize(480, 500);
    EXPECT_TRUE(waitUntil(above)) << "after a resize";
}

} // namespace
} // namespace zuvo
