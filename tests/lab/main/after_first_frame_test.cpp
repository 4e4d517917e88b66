#include "lab/main/after_first_frame.h"

#include "core/src/providers.h"
#include "kit/platform/color_scheme.h"
#include "lab/main/zuvo_lab_app.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/gated_storage.h"
#include "tests/support/core/wait_until.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

using namespace zuvo;
using namespace zuvo::lab;

namespace {

// Records whether the window's label had painted when the work ran.
class PaintedLabel : public QLabel {
public:
    using QLabel::QLabel;
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        painted = true;
    }
};

// Counts the paint events of the widgets inside the page of the given object name (installed
// before the watcher under test, so it sees each paint after it, as the start-up probe does).
class PagePaints : public QObject {
public:
    explicit PagePaints(QString page) : page_(std::move(page)) { qApp->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            for (const QObject* object = watched; object; object = object->parent())
                if (object->objectName() == page_) {
                    if (++count == 1 && onFirst)
                        onFirst();
                    break;
                }
        return false;
    }

    int count = 0;
    // Called at the first of those paint events.
    std::function<void()> onFirst;

private:
    QString page_;
};

// The laboratory's application in a window, its session held in loading while the stored token
// is read (an empty storage: it lands on the sign-in page once the read ends).
class LandingTest : public ::testing::Test {
protected:
    LandingTest()
        : storage(std::make_shared<test::GatedStorage>()),
          harness({secureStorageProvider.overrideWithValue(
              std::shared_ptr<kit::SecureStorage>(storage))}) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new ZuvoLabApp(
            harness.container(), std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light),
            &window));
        window.resize(800, 600);
    }
    ~LandingTest() override {
        if (storage->waiting)
            storage->finishRead();
    }

    std::shared_ptr<test::GatedStorage> storage;
    test::AppHarness harness;
    QWidget window;
    PagePaints splash{QStringLiteral("spinnerPage")};
    PagePaints signIn{QStringLiteral("staffLoginScreen")};
};

} // namespace

TEST(AfterFirstFrame, RunsOnceRightAfterTheWindowFirstPaintsAndNotBefore) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* label = new PaintedLabel(QStringLiteral(u"زوفو"), &window);
    layout->addWidget(label);
    int runs = 0;
    bool paintedFirst = false;
    afterFirstFrame(&window, [&] {
        ++runs;
        paintedFirst = label->painted;
    });
    // Events handled before the window shows do not start it.
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 0);

    QElapsedTimer clock;
    clock.start();
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 2000));
    EXPECT_TRUE(paintedFirst);
    EXPECT_LT(clock.elapsed(), 2000) << "not left to the fallback";
    // Later frames do not run it again.
    label->setText(QStringLiteral(u"لاب"));
    label->repaint();
    ASSERT_TRUE(zuvo::test::eventsSettled());
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstFrame, RunsAfterTheFallbackWhenTheWindowNeverPaints) {
    QWidget window;
    int runs = 0;
    afterFirstFrame(
        &window, [&] { ++runs; }, std::chrono::milliseconds(30));
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 1000));
    ASSERT_TRUE(zuvo::test::eventsSettled());
    EXPECT_EQ(runs, 1);
}

TEST_F(LandingTest, WaitsPastTheSplashForTheFirstFrameOfThePageTheSessionLandsOn) {
    int runs = 0;
    int signInFramesBefore = -1;
    bool followUpRan = false;
    bool followUpFirst = false;
    // What the frame posts (the start-up benchmark's report, for one) comes before the work.
    signIn.onFirst = [&] {
        QMetaObject::invokeMethod(
            qApp, [&] { followUpRan = true; }, Qt::QueuedConnection);
    };
    afterLandingFrame(
        harness.container(), &window,
        [&] {
            ++runs;
            signInFramesBefore = signIn.count;
            followUpFirst = followUpRan;
        },
        std::chrono::seconds(30));
    window.show();
    // The splash's spinner keeps painting while the token is read; none of its frames counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return splash.count >= 3 && storage->waiting; }, 5000));
    EXPECT_EQ(runs, 0);

    storage->finishRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 5000)) << "not left to the fallback";
    EXPECT_GE(signInFramesBefore, 1) << "the sign-in page had painted";
    EXPECT_TRUE(followUpFirst) << "posted behind the events that the frame posted";
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

TEST_F(LandingTest, ASessionThatStaysLoadingHoldsTheWorkNoLongerThanTheFallback) {
    int runs = 0;
    afterLandingFrame(
        harness.container(), &window, [&] { ++runs; }, std::chrono::milliseconds(50));
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 2000));
    EXPECT_TRUE(storage->waiting) << "still reading the token";

    storage->finishRead();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signIn.count > 0; }, 5000));
    EXPECT_EQ(runs, 1);
}

TEST_F(LandingTest, StepsRunOnePerTurnFromTheFirstFrameUntilTheSessionLands) {
    std::vector<int> ran;
    bool waitingEventFirst = false;
    whileLanding(harness.container(), &window,
                 {[&] {
                      ran.push_back(1);
                      // An event posted meanwhile (the token's answer, say) comes before the next
                      // step.
                      QMetaObject::invokeMethod(
                          qApp, [&] { waitingEventFirst = true; }, Qt::QueuedConnection);
                  },
                  [&] {
                      ran.push_back(2);
                      EXPECT_TRUE(waitingEventFirst);
                      storage->finishRead();
                  },
                  [&] { ran.push_back(3); }});
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran.empty()) << "not before the first frame";

    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signIn.count > 0; }, 5000));
    ASSERT_TRUE(zuvo::test::eventsSettled());
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "the step after the landing is dropped";
}

TEST_F(LandingTest, NoStepRunsWhenTheSessionLandedBeforeTheFirstFrame) {
    int runs = 0;
    whileLanding(harness.container(), &window, {[&] { ++runs; }});
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(storage->waiting); }, 5000));
    storage->finishRead();
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return signIn.count > 0; }, 5000));
    ASSERT_TRUE(zuvo::test::eventsSettled());
    EXPECT_EQ(runs, 0);
}
