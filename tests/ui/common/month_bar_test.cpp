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
    const std::vector<Step> steps = {{back, {2025, 12, 1}},
                                     {back, {2025, 11, 1}},
                                     {forward, {2025, 12, 1}},
                                     {forward, {2026, 1, 1}},
                                     {forward, {2026, 2, 1}}};
    for (const Step& step : steps) {
        QTest::mouseClick(step.press, Qt::LeftButton);
        EXPECT_EQ(bar.month(), step.month);
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_EQ(changed.back().front().toDate(), step.month);
        EXPECT_EQ(label->text(), Fmt::month(QDateTime(step.month, QTime(12, 0))));
    }
    EXPECT_EQ(changed.size(), int(steps.size())) << "setMonth reports nothing";
    EXPECT_EQ(label->text(), u"فبراير ٢٠٢٦"_s);
}

} // namespace
} // namespace zuvo
