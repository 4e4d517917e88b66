/*
 * Shows common page pieces in windows of a set size, waits for the layout to settle where geometry
 * matters, then checks the column's width, centring and scrolling, and that the error block runs
 * its callback on each click.
 */
#include "ui/src/common/form_kit.h"

#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/common_helpers.h"

#include <gtest/gtest.h>

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {
namespace {

using namespace zuvo::test;

TEST(BodyColumn, IsCentredAndAtMostItsMaximumWide) {
    for (auto [window, expected] : {std::pair{1000, 700}, std::pair{500, 500}}) {
        SCOPED_TRACE(window);
        BodyColumn body(700);
        body.column()->addWidget(new QWidget);
        body.resize(window, 400);
        body.show();
        auto* column = body.findChild<QWidget*>(QStringLiteral(u"bodyColumn"));
        ASSERT_NE(column, nullptr);
        (void)QTest::qWaitFor([&] { return column->width() == expected; }, 2000);
        const QRect geometry(column->mapTo(&body, QPoint()), column->size());
        EXPECT_EQ(geometry.width(), expected);
        // In the 1000 wide window the 700 wide column spans 150 to 849, and QRect::center() rounds
        // its middle down to 499 against the 500 expected here; the tolerance of 1 absorbs that.
        EXPECT_NEAR(geometry.center().x(), window / 2, 1);
    }
}

TEST(BodyColumn, ScrollsAColumnTallerThanTheWindow) {
    BodyColumn body(420);
    auto* tall = new QWidget;
    tall->setFixedHeight(1000);
    body.column()->addWidget(tall);
    body.resize(600, 400);
    body.show();
    auto* scroll = body.findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    // 32 is the column's total padding in each direction: 1000 + 32 - 400 leaves at least 632 to
    // scroll, and the child's width is 420 - 32 = 388.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return scroll->verticalScrollBar()->maximum() >= 1000 + 32 - 400; }, 2000));
    EXPECT_EQ(tall->width(), 420 - 32);
}

TEST(ErrorRetry, ShowsTheMessageAndRetries) {
    int retries = 0;
    ErrorRetry block(QStringLiteral(u"تعذّر التحميل"), [&] { ++retries; });
    block.show();
    bool messageShown = false;
    for (QLabel* label : block.findChildren<QLabel*>())
        messageShown |= label->text() == QStringLiteral(u"تعذّر التحميل");
    EXPECT_TRUE(messageShown);
    QPushButton* again = buttonWithText(&block, QStringLiteral(u"حاول مجددًا"));
    ASSERT_NE(again, nullptr);
    click(again);
    click(again);
    EXPECT_EQ(retries, 2);
}

} // namespace
} // namespace zuvo
