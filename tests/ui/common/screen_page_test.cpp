#include "ui/src/common/screen_page.h"

#include "tests/support/gate.h"
#include "tests/support/widget_helpers.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroSignal>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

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
            ++runs;
            co_await qCoro(&gate, &Gate::opened);
            if (fails)
                throw std::runtime_error("offline");
        });
        page.show();
        EXPECT_EQ(refresh->objectName(), QStringLiteral("refreshButton"));
        ASSERT_TRUE(click(refresh));
        EXPECT_FALSE(refresh->isEnabled());
        QTest::keyClick(&page, Qt::Key_F5);
        EXPECT_EQ(runs, 1);
        gate.open();
        EXPECT_TRUE(waitUntil([&] { return refresh->isEnabled(); }));
        QTest::keyClick(&page, Qt::Key_F5);
        EXPECT_EQ(runs, 2);
        gate.open();
        EXPECT_TRUE(waitUntil([&] { return refresh->isEnabled(); }));
    }
}

TEST(ScreenPageTest, ReplacesBodyAndBottomBar) {
    ScreenPage page(QStringLiteral(u"تفاصيل الطلب"), kit::PageContext{}, ScreenPage::Leading::Back);
    EXPECT_EQ(findByName(&page, QStringLiteral("appBarBack")), nullptr); // nothing to go back to
    EXPECT_EQ(findByName<QLabel>(&page, QStringLiteral("appBarTitle"))->text(),
              QStringLiteral(u"تفاصيل الطلب"));
    QPointer<QWidget> first = new QLabel(QStringLiteral("1"));
    page.setBody(first);
    page.setBottomBar(new QLabel(QStringLiteral("bar")));
    page.setBody(new QLabel(QStringLiteral("2")));
    page.setBottomBar(nullptr);
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));
    EXPECT_EQ(page.bottomBar(), nullptr);
    EXPECT_EQ(qobject_cast<QLabel*>(page.body())->text(), QStringLiteral("2"));
}

} // namespace
} // namespace zuvo
