#include "lab/main/after_first_frame.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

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
    QTest::qWait(50);
    EXPECT_EQ(runs, 1);
}

TEST(AfterFirstFrame, RunsAfterTheFallbackWhenTheWindowNeverPaints) {
    QWidget window;
    int runs = 0;
    afterFirstFrame(
        &window, [&] { ++runs; }, std::chrono::milliseconds(30));
    EXPECT_EQ(runs, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs > 0; }, 1000));
    QTest::qWait(60);
    EXPECT_EQ(runs, 1);
}
