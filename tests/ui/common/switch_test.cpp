/*
 * Drives a shown right-to-left switch by mouse and keyboard and checks that it only asks for a
 * change: its signal carries the opposite state, and the switch keeps its own until setChecked is
 * called. The painting is checked by reading pixels from a grabbed image, and the accessible view
 * by querying Qt's interface for the widget. Each test gets a new, exposed switch from the
 * fixture.
 */
#include "ui/src/common/switch.h"

#include <gtest/gtest.h>

#include <QtGui/QAccessible>
#include <QtGui/QImage>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <vector>

namespace zuvo {
namespace {

using namespace Qt::StringLiterals;

class SwitchTest : public ::testing::Test {
protected:
    SwitchTest() : toggle(u"الحساب نشط"_s, u"activeSwitch"_s) {
        toggle.setLayoutDirection(Qt::RightToLeft);
        toggle.resize(300, 40);
        toggle.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&toggle));
    }

    // The colour at the middle of the thumb's half of the track: the end when on, else the start.
    QColor thumbSide(bool endSide) {
        const QImage image = toggle.grab().toImage();
        // Right to left: the track is at the left edge, its end (on) is its left part.
        const int x = endSide ? 2 + 12 : 2 + Switch::kTrackWidth - 12;
        // The image is in device pixels, so widget coordinates are scaled. At a ratio of 2, the
        // end side's x of 14 and the middle height of 20 read pixel (28, 40).
        return image.pixelColor(x * image.devicePixelRatio(),
                                (toggle.height() / 2) * image.devicePixelRatio());
    }

    Switch toggle;
};

TEST_F(SwitchTest, AsksForTheOtherStateAndKeepsItsOwnUntilTold) {
    QSignalSpy asked(&toggle, &Switch::switchedTo);
    struct Step {
        const char* how;
        std::function<void()> act;
    };
    // Each action is stored as a function so that it can run from both states.
    const std::vector<Step> steps = {
        {"click", [&] { QTest::mouseClick(&toggle, Qt::LeftButton); }},
        {"click on the text",
         [&] {
             QTest::mouseClick(&toggle, Qt::LeftButton, {}, {250, 20});
         }},
        {"space", [&] { QTest::keyClick(&toggle, Qt::Key_Space); }},
        {"enter", [&] { QTest::keyClick(&toggle, Qt::Key_Return); }},
    };
    toggle.setFocus();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.how);
        for (const bool on : {false, true}) {
            toggle.setChecked(on);
            // Cleared after setChecked, so only signals from the action itself are counted.
            asked.clear();
            step.act();
            ASSERT_EQ(asked.size(), 1);
            EXPECT_EQ(asked.front().front().toBool(), !on);
            EXPECT_EQ(toggle.isChecked(), on) << "the caller sets the new state";
        }
    }

    toggle.setEnabled(false);
    asked.clear();
    QTest::mouseClick(&toggle, Qt::LeftButton);
    EXPECT_EQ(asked.size(), 0) << "a disabled switch asks nothing";
}

TEST_F(SwitchTest, PaintsTheThumbAtTheEndOnlyWhileOn) {
    toggle.setChecked(false);
    // The thumb's colour depends on the state, Base while off and HighlightedText while on, so
    // each half of the test compares with its own colour.
    const QColor base = toggle.palette().color(QPalette::Base);
    EXPECT_EQ(thumbSide(false), base);
    EXPECT_NE(thumbSide(true), base);
    toggle.setChecked(true);
    const QColor thumb = toggle.palette().color(QPalette::HighlightedText);
    EXPECT_EQ(thumbSide(true), thumb);
    EXPECT_NE(thumbSide(false), thumb);
}

TEST_F(SwitchTest, IsReadAsACheckBoxNamedByItsText) {
    // Taken before the switch is turned on, so the state read below must follow the widget. Qt
    // owns the interface, and the test does not delete it.
    QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&toggle);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->role(), QAccessible::CheckBox);
    EXPECT_EQ(read->text(QAccessible::Name), u"الحساب نشط"_s);
    toggle.setChecked(true);
    EXPECT_TRUE(read->state().checked);
    EXPECT_TRUE(read->state().focusable);
}

} // namespace
} // namespace zuvo
