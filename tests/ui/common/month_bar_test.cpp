/*
 * Checks the month stepper through mouse clicks and through the pixels it paints. A date given to
 * the bar becomes the first of its month, and a click moves one month, reports it by signal and
 * renames the label. Chevron directions are read from a grabbed image of the button. Layout
 * direction is set for the whole application, so both tests leave it right to left for what
 * follows.
 */
#include "ui/src/common/month_bar.h"

#include "core/src/fmt/fmt.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

namespace zuvo {
namespace {

using namespace Qt::StringLiterals;

TEST(MonthBar, StepsAMonthAcrossYearsAndNamesItInArabic) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    MonthBar bar(QDate(2026, 3, 17), u"payrollMonth"_s);
    bar.resize(400, 48);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    auto* back = bar.findChild<QToolButton*>(u"monthBarBack"_s);
    auto* forward = bar.findChild<QToolButton*>(u"monthBarForward"_s);
    auto* label = bar.findChild<QLabel*>(u"monthBarLabel"_s);
    ASSERT_TRUE(back && forward && label);
    EXPECT_GT(back->x(), forward->x()) << "back comes first in the right-to-left line";
    EXPECT_EQ(bar.month(), QDate(2026, 3, 1));
    EXPECT_EQ(label->text(), u"مارس ٢٠٢٦"_s);
    EXPECT_EQ(back->accessibleName(), u"الشهر السابق"_s);

    QSignalSpy changed(&bar, &MonthBar::monthChanged);
    struct Step {
        QToolButton* press;
        QDate month;
    };
    // January back to December of the year before, and forward again; no limit either way.
    bar.setMonth(QDate(2026, 1, 31));
    // Starting from 31 January 2026, the first step back lands on 1 December 2025. The day is not
    // carried along, so a shorter month such as November can't overflow.
    const std::vector<Step> steps = {{back, {2025, 12, 1}},
                                     {back, {2025, 11, 1}},
                                     {forward, {2025, 12, 1}},
                                     {forward, {2026, 1, 1}},
                                     {forward, {2026, 2, 1}}};
    for (const Step& step : steps) {
        QTest::mouseClick(step.press, Qt::LeftButton);
        EXPECT_EQ(bar.month(), step.month);
        ASSERT_FALSE(changed.isEmpty());
        // back() is the latest emission and front() its first argument.
        EXPECT_EQ(changed.back().front().toDate(), step.month);
        EXPECT_EQ(label->text(), Fmt::month(QDateTime(step.month, QTime(12, 0))));
    }
    // The spy was listening before setMonth, so five entries for five clicks also show that
    // setMonth emitted none.
    EXPECT_EQ(changed.size(), int(steps.size())) << "setMonth reports nothing";
    EXPECT_EQ(label->text(), u"فبراير ٢٠٢٦"_s);
}

// Which way the chevron painted on button points: its tip is the narrow end of the ink.
Qt::Edge chevronTip(QToolButton* button) {
    const QImage shot = button->grab().toImage();
    // The corner pixel stands for the button's background, so it must stay free of ink.
    const QColor ground = shot.pixelColor(0, 0);
    int first = shot.width();
    int last = -1;
    QList<QPair<int, int>> ink; // x, y
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Lightness runs from 0 to 255; asking for a gap above 80 keeps faint antialiased edge
            // pixels from widening the shape.
            if (qAbs(c.lightness() - ground.lightness()) > 80) {
                ink.append({x, y});
                first = qMin(first, x);
                last = qMax(last, x);
            }
        }
    // Height of the ink within columns from..to: small at the tip, where the strokes meet, and
    // large at the open end, where they are apart.
    const auto spread = [&](int from, int to) {
        int top = shot.height();
        int bottom = -1;
        for (const auto& [x, y] : ink)
            if (x >= from && x <= to) {
                top = qMin(top, y);
                bottom = qMax(bottom, y);
            }
        return bottom - top;
    };
    // Each end is judged by about a quarter of the ink's width, at least one column. Ink from x 10
    // to 18 gives a band of 2 and compares columns 16 to 18 with columns 10 to 12; the end with
    // the smaller spread is the tip.
    const int band = qMax(1, (last - first) / 4);
    return spread(last - band, last) < spread(first, first + band) ? Qt::RightEdge : Qt::LeftEdge;
}

TEST(MonthBar, TheChevronsPointBackToTheLineStartAndForwardToItsEnd) {
    struct Case {
        Qt::LayoutDirection direction;
        Qt::Edge back;
    };
    for (const Case& c :
         {Case{Qt::RightToLeft, Qt::RightEdge}, Case{Qt::LeftToRight, Qt::LeftEdge}}) {
        SCOPED_TRACE(c.direction == Qt::RightToLeft ? "right to left" : "left to right");
        QApplication::setLayoutDirection(c.direction);
        QWidget page;
        // A child of page with no direction of its own set here, so turning the page later turns
        // the bar.
        auto* bar = new MonthBar(QDate(2026, 3, 1), u"payrollMonth"_s, &page);
        page.resize(400, 48);
        page.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
        auto* back = bar->findChild<QToolButton*>(u"monthBarBack"_s);
        auto* forward = bar->findChild<QToolButton*>(u"monthBarForward"_s);
        // Serves twice: as the tip of forward now, and as the tip of back once the page is turned.
        const Qt::Edge other = c.back == Qt::RightEdge ? Qt::LeftEdge : Qt::RightEdge;
        EXPECT_EQ(chevronTip(back), c.back);
        EXPECT_EQ(chevronTip(forward), other);
        // A page turned the other way after the bar was made turns its chevrons too.
        page.setLayoutDirection(c.direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
        EXPECT_EQ(chevronTip(back), other);
        EXPECT_EQ(chevronTip(forward), c.back);
    }
    // The loop ends with left to right, which would otherwise carry over into later tests in this
    // process.
    QApplication::setLayoutDirection(Qt::RightToLeft);
}

} // namespace
} // namespace zuvo
