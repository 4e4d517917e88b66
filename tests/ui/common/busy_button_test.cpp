/*
 * Presses a BusyButton on a shown, themed screen and checks what it shows and accepts before,
 * during and after its action. The fixture's runs object hands out one task for each press, and
 * the task stays pending until the test ends it, so the busy state can be looked at for as long as
 * needed. After ending a run the tests poll with waitUntil() until isBusy() turns false. The
 * screen owns the button, so destroying the screen during a run stands for leaving the page.
 */
#include "ui/src/common/busy_button.h"

#include "core/src/api/api_exception.h"
#include "core/src/theme/colors.h"
#include "core/src/theme/zuvo_theme.h"
#include "lab/main/app_look.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/helpers_fixture.h"
#include "ui/src/common/async_view.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>

#include <QtWidgets/QVBoxLayout>

#include <functional>
#include <memory>
#include <stdexcept>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::Literals::StringLiterals;

// A screen with its theme and one busy button whose runs wait for the test.
class BusyButtonTest : public ::testing::Test {
protected:
    void SetUp() override { makeScreen(); }
    // The screen goes before the pending runs are finished, so whatever they resume finds no
    // button. Style, palette and font belong to the whole application and are put back for the
    // tests that follow.
    void TearDown() override {
        screen.reset();
        runs.finishAll();
        QApplication::setStyle(QStringLiteral("Fusion"));
        QApplication::setPalette(QPalette());
        QApplication::setFont(QFont());
    }

    // Can be called again within a test: the assignment destroys the former screen with its
    // button, and the button pointer is stale until it is set below.
    void makeScreen(std::optional<QColor> background = {}) {
        screen = std::make_unique<QWidget>();
        lab::applyTheme(*qApp, kit::ColorScheme::Light);
        auto* layout = new QVBoxLayout(screen.get());
        button = new BusyButton(
            u"حفظ"_s, [this] { return runs.next(); }, background);
        layout->addWidget(button);
        screen->resize(320, 120);
        screen->show();
    }

    // Looked up anew at each call; null means that no spinner is shown.
    Spinner* spinner() const { return shownChild<Spinner>(button); }

    std::unique_ptr<QWidget> screen;
    BusyButton* button = nullptr;
    Loads<void> runs;
};

TEST_F(BusyButtonTest, IsBusyWhileItsActionRunsAndRunsItOnceForTwoPresses) {
    EXPECT_EQ(button->text(), u"حفظ"_s);
    EXPECT_EQ(spinner(), nullptr);
    const QSize idleSize = button->size();

    ASSERT_TRUE(click(button));
    // One press comes as mouse events and the other as a direct click() call, so both ways in are
    // tried on the disabled button.
    QTest::mouseClick(button, Qt::LeftButton); // a second press right after
    button->click();
    EXPECT_EQ(runs.started(), 1);
    EXPECT_TRUE(button->isBusy());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_TRUE(button->text().isEmpty()) << "the spinner replaces the label";
    ASSERT_NE(spinner(), nullptr);
    EXPECT_EQ(spinner()->size(), QSize(22, 22));
    EXPECT_EQ(spinner()->geometry().center(), button->rect().center());
    EXPECT_EQ(button->size(), idleSize) << "the button keeps its size";

    // A label set during a run is held back: the text stays empty until the run ends.
    button->setLabel(u"حفظ التعديل"_s);
    EXPECT_TRUE(button->text().isEmpty());

    runs.succeed(0);
    ASSERT_TRUE(waitUntil([&] { return !button->isBusy(); }));
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), u"حفظ التعديل"_s) << "a label given meanwhile shows now";
    EXPECT_EQ(spinner(), nullptr);

    // The button must be usable again after a run; this second run stays pending until TearDown()
    // finishes it.
    ASSERT_TRUE(click(button));
    EXPECT_EQ(runs.started(), 2);
}

TEST_F(BusyButtonTest, AFailingActionReturnsToTheLabel) {
    // Calls runs.next() at the press, not here, so each case using it waits on a run of its own,
    // which failLast() then ends.
    const std::function<QCoro::Task<>()> waits = [this] { return runs.next(); };
    struct Case {
        const char* name;
        std::function<QCoro::Task<>()> action;
        std::exception_ptr runFails; // how the run it waits for ends
    };
    const Case cases[] = {
        {"api failure", waits, std::make_exception_ptr(ApiException(u"رفض الخادم الطلب"_s))},
        {"other failure", waits, std::make_exception_ptr(std::runtime_error("socket closed"))},
        {"failure before the first wait",
         []() -> QCoro::Task<> {
             // The co_return below makes this lambda a coroutine, so the exception is stored in
             // its task and comes out when that is awaited. The last case has no co_return: it is
             // a plain function that throws before any task exists.
             throw std::runtime_error("bad input");
             co_return;
         },
         nullptr},
        {"failure while making the task",
         []() -> QCoro::Task<> { throw std::logic_error("no task"); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button->setAction(c.action);
        ASSERT_TRUE(click(button));
        if (c.runFails)
            runs.failLast(c.runFails);
        ASSERT_TRUE(waitUntil([&] { return !button->isBusy(); }));
        EXPECT_TRUE(button->isEnabled());
        EXPECT_EQ(button->text(), u"حفظ"_s);
    }
}

TEST_F(BusyButtonTest, LeavingTheScreenWhileTheActionRunsRaisesNothing) {
    ASSERT_TRUE(click(button));
    ASSERT_TRUE(button->isBusy());
    screen.reset(); // the page is popped while the request runs
    runs.fail(0, std::make_exception_ptr(ApiException(u"انتهت المهلة"_s)));
    // Waits until the code behind the run has gone on after the failure; the events processed next
    // give queued follow-ups their turn while the button is gone.
    EXPECT_TRUE(waitUntil([&] { return runs.resumed(0); }));
    QCoreApplication::processEvents();
}

TEST_F(BusyButtonTest, ItsOwnColourFillsItAlsoWhileBusy) {
    makeScreen(Colors::success);
    // Six pixels in from the left at mid-height, far from the centred label and spinner, so only
    // the fill is read.
    const QPoint edge(6, button->height() / 2);
    EXPECT_EQ(pixelOf(button, edge), Colors::success);

    ASSERT_TRUE(click(button));
    EXPECT_EQ(pixelOf(button, edge), Colors::success);
    // The white arc of the spinner shows on the fill.
    const QImage image = button->grab().toImage();
    const QRect area = spinner()->geometry();
    int white = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            white += image.pixelColor(x, y).lightness() > 240;
    // Three nearly white pixels (lightness above 240 of 255) among the 484 of the 22 by 22 area
    // are enough, so the check does not depend on the arc's angle at the moment of the grab.
    EXPECT_GE(white, 3);
}

} // namespace
} // namespace zuvo
