/*
 * Drives a bottom sheet through opening, resizing, dragging and closing in a real window, and
 * checks its geometry, result and keyboard focus. A test makes a sheet with sheet(), passes it to
 * runSheet(), waits for isSettled() since the panel moves by animation, and then closes it by
 * done() or by user input. The task from runSheet() yields the number given to done(), or 0 when
 * the user dismisses the sheet. The expected sizes rest on the fixture's 800 by 640 window and a
 * drag handle of 36 pixels above the content.
 */
#include "kit/widgets/bottom_sheet.h"

#include "tests/support/core/run_task.h"
#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>

namespace kit {
namespace {

using zuvo::test::runTask;
using zuvo::test::waitUntil;

class BottomSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(800, 640);
        auto* layout = new QVBoxLayout(window.get());
        below = new QLineEdit(window.get());
        layout->addWidget(below);
        layout->addStretch();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Gives the focus a known place to return to when a sheet closes.
        below->setFocus();
    }

    // A sheet whose content asks for contentHeight pixels.
    BottomSheet* sheet(int contentHeight, BottomSheet::Options options = {}) {
        // The window is the sheet's parent, so deleting the window deletes the sheet as well. One
        // of the ways to close it relies on that.
        auto* made = new BottomSheet(window.get(), options);
        auto* content = new QWidget;
        content->setMinimumHeight(contentHeight);
        auto* column = new QVBoxLayout(content);
        // Points into the latest sheet's content, so it is of use only while that sheet lives.
        field = new QLineEdit(content);
        column->addWidget(field);
        made->setContent(content);
        return made;
    }

    std::unique_ptr<QWidget> window;
    QLineEdit* below = nullptr;
    QLineEdit* field = nullptr;
};

TEST_F(BottomSheetTest, RisesToTheBottomOfTheWindowOverAScrim) {
    // The sheet deletes itself after it has closed and fallen, and a QPointer lets the test see
    // that happen.
    QPointer<BottomSheet> made = sheet(200);
    auto task = runSheet(made);
    EXPECT_TRUE(made->isVisible());
    EXPECT_EQ(made->geometry(), window->rect()) << "the scrim covers the window";
    // Right after opening, the panel is still lower than its resting place, which is 640 - 236 =
    // 404 from the top.
    EXPECT_GT(made->panel()->y(), window->height() - made->panel()->height())
        << "starts below its place";
    ASSERT_TRUE(waitUntil([&] { return made->isSettled(); }));
    const QRect panel = made->panel()->geometry();
    EXPECT_EQ(panel.bottom(), window->rect().bottom());
    EXPECT_EQ(panel.height(), 200 + 36) << "content and drag handle";
    // Narrower than the 800 pixel window, so the panel is centred with 80 pixels of scrim on
    // either side.
    EXPECT_EQ(panel.width(), 640);
    EXPECT_EQ(panel.center().x(), window->rect().center().x());
    EXPECT_NE(made->findChild<QWidget*>(QStringLiteral("dragHandle")), nullptr);
    EXPECT_TRUE(made->isAncestorOf(QApplication::focusWidget())) << "the keyboard goes with it";

    made->done(3);
    EXPECT_EQ(runTask(std::move(task)), 3);
    ASSERT_TRUE(waitUntil([&] { return made.isNull(); })) << "deleted once it has fallen";
    EXPECT_EQ(QApplication::focusWidget(), below) << "focus returns where it was";
}

TEST_F(BottomSheetTest, TallContentIsCappedAndScrolls) {
    const struct {
        bool fullHeight;
        // Content of 2000 pixels fits neither limit: the normal one is 640 * 9 / 16 = 360 and the
        // full-height one is the whole 640.
        int height;
    } cases[] = {{false, 640 * 9 / 16}, {true, 640}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fullHeight);
        BottomSheet::Options options;
        options.fullHeight = c.fullHeight;
        BottomSheet* made = sheet(2000, options);
        auto task = runSheet(made);
        ASSERT_TRUE(waitUntil([&] { return made->isSettled(); }));
        EXPECT_EQ(made->panel()->height(), c.height);
        made->done(0);
        runTask(std::move(task));
    }
}

TEST_F(BottomSheetTest, GrowsAndShrinksWithItsContent) {
    BottomSheet::Options options;
    // Without this the 360 pixel cap could cut the growth short and hide whether the panel follows
    // its content.
    options.fullHeight = true;
    BottomSheet* made = sheet(200, options);
    auto task = runSheet(made);
    ASSERT_TRUE(waitUntil([&] { return made->isSettled(); }));
    auto* extra = new QWidget;
    extra->setFixedHeight(300);
    made->content()->layout()->addWidget(extra);
    ASSERT_TRUE(waitUntil([&] { return extra->isVisible(); }));
    const int grown = made->content()->sizeHint().height() + 36;
    // Guards the test itself: if the extra widget did not raise the hint above the starting 236,
    // the wait below would prove nothing.
    ASSERT_GT(grown, 200 + 36);
    EXPECT_TRUE(waitUntil([&] { return made->panel()->height() == grown; }));
    EXPECT_EQ(made->panel()->geometry().bottom(), window->rect().bottom());
    // Deleting a widget also takes it out of its layout, so the content falls back to its minimum
    // of 200 and the panel to 236.
    delete extra;
    EXPECT_TRUE(waitUntil([&] { return made->panel()->height() == 200 + 36; }));
    EXPECT_EQ(made->panel()->geometry().bottom(), window->rect().bottom());
    made->done(0);
    runTask(std::move(task));
}

TEST_F(BottomSheetTest, ADismissibleSheetClosesWithNothing) {
    // With content of 300 the panel is 336 high and begins at y = 304, so the tap at y = 20 lands
    // on the scrim. The drag covers half the panel's height, 168 pixels.
    const std::vector<std::pair<const char*, std::function<void(BottomSheet*)>>> ways = {
        {"tap on the scrim",
         [](BottomSheet* s) { QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(400, 20)); }},
        {"escape",
         [](BottomSheet* s) {
             QWidget* focused = QApplication::focusWidget();
             // Sent to the focused widget, as a real key press would be, with the sheet itself as
             // fallback when nothing has focus.
             QTest::keyClick(focused ? focused : s, Qt::Key_Escape);
         }},
        {"dragged down",
         [](BottomSheet* s) {
             QWidget* panel = s->panel();
             QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(300, 10));
             QTest::mouseMove(panel, QPoint(300, 10 + panel->height() / 2));
             QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(300, 10 + panel->height() / 2));
         }},
        {"window closed", [](BottomSheet* s) { delete s->parentWidget(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        // Lets another way follow the one that destroys the window.
        if (!window)
            SetUp();
        QPointer<BottomSheet> made = sheet(300);
        auto task = runSheet(made);
        ASSERT_TRUE(waitUntil([&] { return made->isSettled(); }));
        leave(made);
        // The window is already deleted, so the pointer is dropped without deleting it a second
        // time. This leaves window null, which is what the check at the top of the loop looks for.
        if (std::string(name) == "window closed")
            (void)window.release();
        // The task has to finish with 0 even when the sheet was destroyed along with its window
        // instead of being closed.
        EXPECT_EQ(runTask(std::move(task)), 0);
        EXPECT_TRUE(waitUntil([&] { return made.isNull(); }));
    }
}

TEST_F(BottomSheetTest, ClicksOnThePanelAndShortDragsKeepItOpen) {
    BottomSheet* made = sheet(300);
    auto task = runSheet(made);
    ASSERT_TRUE(waitUntil([&] { return made->isSettled(); }));
    QWidget* panel = made->panel();
    QTest::mouseClick(panel, Qt::LeftButton, {}, QPoint(300, 100));
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(300, 10));
    // A drag of 30 pixels on a panel 336 high, against the half height that closes it in the test
    // above.
    QTest::mouseMove(panel, QPoint(300, 40));
    QTest::mouseRelease(panel, Qt::LeftButton, {}, QPoint(300, 40));
    EXPECT_TRUE(made->isOpen());
    // The panel was moved by the drag, so it has to settle a second time, back in its place.
    EXPECT_TRUE(waitUntil([&] { return made->isSettled(); })) << "springs back";
    made->done(1);
    EXPECT_EQ(runTask(std::move(task)), 1);
}

TEST_F(BottomSheetTest, KeepsTheKeyboardFromTheWindowUnderIt) {
    BottomSheet* made = sheet(200);
    auto task = runSheet(made);
    ASSERT_TRUE(waitUntil([&] { return made->isSettled(); }));
    // The keys are sent straight to the covered field, so this checks that the sheet stops them
    // there and not merely that it holds the focus.
    QTest::keyClicks(below, QStringLiteral("abc"));
    EXPECT_EQ(below->text(), QString());
    QTest::keyClicks(field, QStringLiteral("abc"));
    EXPECT_EQ(field->text(), QStringLiteral("abc"));
    made->done(0);
    runTask(std::move(task));
    QTest::keyClicks(below, QStringLiteral("x"));
    // Exactly x: the letters typed while the sheet was open were dropped, not held back for later.
    EXPECT_EQ(below->text(), QStringLiteral("x")) << "released once closed";
}

TEST_F(BottomSheetTest, ASheetThatIsNotDismissibleIgnoresTheScrimAndEscape) {
    BottomSheet::Options options;
    options.dismissible = false;
    BottomSheet* made = sheet(200, options);
    auto task = runSheet(made);
    ASSERT_TRUE(waitUntil([&] { return made->isSettled(); }));
    // The panel starts at y = 404 here, so this point is well inside the scrim.
    QTest::mouseClick(made, Qt::LeftButton, {}, QPoint(400, 20));
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(made->isOpen());
    // Being not dismissible blocks the user's ways out alone; the program can still close the
    // sheet and its result comes through.
    made->done(2);
    EXPECT_EQ(runTask(std::move(task)), 2);
}

} // namespace
} // namespace kit
