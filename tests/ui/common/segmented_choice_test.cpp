#include "ui/src/common/segmented_choice.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

namespace zuvo {
namespace {

using namespace Qt::StringLiterals;

QList<SegmentedChoice::Segment> periods() {
    return {{u"7"_s, u"٧ أيام"_s}, {u"30"_s, u"٣٠ يوم"_s}, {u"90"_s, u"٩٠ يوم"_s}};
}

TEST(SegmentedChoice, StartsWithTheGivenSegmentOrTheFirst) {
    const std::vector<std::pair<QString, QString>> cases = {
        {u"30"_s, u"30"_s}, {u"90"_s, u"90"_s}, {u"15"_s, u"7"_s}, {QString(), u"7"_s}};
    for (const auto& [given, expected] : cases) {
        SCOPED_TRACE(given.toStdString());
        SegmentedChoice choice(periods(), given, u"period"_s);
        EXPECT_EQ(choice.selected(), expected);
        int checked = 0;
        for (const auto& s : periods())
            checked += choice.segment(s.key)->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, 1);
    }
}

TEST(SegmentedChoice, OneSegmentIsChosenAtAllTimes) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    SegmentedChoice choice(periods(), u"7"_s, u"period"_s);
    choice.resize(360, 40);
    choice.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&choice));
    QSignalSpy chosen(&choice, &SegmentedChoice::chosen);
    QPushButton* week = choice.segment(u"7"_s);
    QPushButton* month = choice.findChild<QPushButton*>(u"period_30"_s);
    ASSERT_NE(month, nullptr);
    // Right to left: the first segment is at the right.
    EXPECT_GT(week->x(), month->x());

    QTest::mouseClick(month, Qt::LeftButton);
    EXPECT_EQ(choice.selected(), u"30"_s);
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.front().front().toString(), u"30"_s);
    EXPECT_FALSE(week->isChecked());

    // The chosen segment again: it stays chosen and nothing new is chosen.
    QTest::mouseClick(month, Qt::LeftButton);
    EXPECT_TRUE(month->isChecked());
    EXPECT_EQ(chosen.size(), 1);

    // Set by the page: shown, not reported; an unknown key changes nothing.
    choice.setSelected(u"90"_s);
    choice.setSelected(u"x"_s);
    EXPECT_EQ(choice.selected(), u"90"_s);
    EXPECT_EQ(chosen.size(), 1);
    QTest::mouseClick(week, Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 2);
    EXPECT_EQ(chosen.back().front().toString(), u"7"_s);

    // The keyboard: Space on a focused segment chooses it.
    choice.segment(u"90"_s)->setFocus();
    QTest::keyClick(choice.segment(u"90"_s), Qt::Key_Space);
    EXPECT_EQ(choice.selected(), u"90"_s);
    EXPECT_EQ(chosen.size(), 3);
}

} // namespace
} // namespace zuvo
