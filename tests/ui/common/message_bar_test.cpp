/*
 * Drives showError and showInfo against a real window and checks the bar they put up: its text,
 * colour, place and lifetime. Both take a widget as context, and the bar appears as a direct child
 * of that widget's window, which is how the tests find it. A second message reuses the same bar
 * and restarts its time. Two of the tests wait in real time until the bar hides.
 */
#include "ui/src/common/message_bar.h"

#include "core/src/api/api_exception.h"
#include "core/src/theme/colors.h"
#include "core/src/theme/zuvo_theme.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/helpers_fixture.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <stdexcept>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace std::chrono_literals;

const QString kFallback = QStringLiteral(u"حدثت مشكلة. حاول مرة أخرى.");

// A window with a page inside it, as the router shows one.
class MessageBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        auto* layout = new QVBoxLayout(window.get());
        page = new QWidget;
        layout->addWidget(page);
        field = new QLabel(QStringLiteral(u"محتوى الصفحة"), page);
        window->show();
    }

    // Searches direct children only, so a bar placed inside the page would not be found and the
    // result would be null.
    MessageBar* bar() const {
        return window->findChild<MessageBar*>(QString(), Qt::FindDirectChildrenOnly);
    }

    std::unique_ptr<QWidget> window;
    QWidget* page = nullptr;
    QLabel* field = nullptr;
};

TEST_F(MessageBarTest, ApiExceptionShowsOnlyItsMessageInRedForFourSeconds) {
    // The status, code and field errors are filled in to show that none of them reaches the bar's
    // text.
    const ApiException failure(QStringLiteral(u"البريد الإلكتروني مستخدم بالفعل"), 422,
                               QStringLiteral(u"email_taken"),
                               {{QStringLiteral(u"email"), QStringLiteral(u"مستخدم")}});
    // Started before the bar is shown, so the measured time can't be shorter than the bar's own;
    // the 100 ms taken off below leaves room for timer inaccuracy.
    QElapsedTimer shown;
    shown.start();
    showError(field, std::make_exception_ptr(failure));

    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->text(), failure.message());
    EXPECT_EQ(pixelOf(bar(), {2, 2}), Colors::error);
    EXPECT_EQ(bar()->geometry().bottom(), window->rect().bottom());
    EXPECT_EQ(bar()->width(), window->width());

    ASSERT_TRUE(waitUntil([&] { return !bar()->isVisible(); }, kMessageDuration + 2000ms));
    EXPECT_GE(shown.elapsed(), kMessageDuration.count() - 100);
}

TEST_F(MessageBarTest, AnyOtherErrorShowsTheFixedText) {
    struct Case {
        const char* name;
        std::exception_ptr error;
    };
    // An exception_ptr can hold a value of any type or be null, so the fallback has to cover more
    // than std::exception.
    const Case cases[] = {
        {"std exception", std::make_exception_ptr(std::runtime_error("connection reset by peer"))},
        {"not an exception", std::make_exception_ptr(42)},
        {"no error", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showError(field, c.error);
        ASSERT_NE(bar(), nullptr);
        EXPECT_EQ(bar()->text(), kFallback);
        EXPECT_EQ(bar()->background(), Colors::error);
    }
    // The overload taking the exception itself decides the same way.
    showError(field, std::logic_error("vector::at"));
    EXPECT_EQ(bar()->text(), kFallback);
    showError(field, ApiException(QStringLiteral(u"انتهت الجلسة")));
    EXPECT_EQ(bar()->text(), QStringLiteral(u"انتهت الجلسة"));
}

TEST_F(MessageBarTest, InfoReplacesTheErrorAtOnceOnTheThemesBackground) {
    const ZuvoTheme theme = ZuvoTheme::light();
    window->setPalette(theme.palette);
    showError(field, ApiException(QStringLiteral(u"تعذّر الحفظ")));
    MessageBar* errorBar = bar();
    // The wait below runs until less than 3000 ms are left, so the error's leftover time differs
    // clearly from a full duration. If the info kept the old timer, both the remaining time and
    // the elapsed time checked later would come out too short.
    ASSERT_NE(errorBar, nullptr);
    // Some of the error's time has passed when the info comes.
    ASSERT_TRUE(waitUntil([&] { return errorBar->remainingTime() < 3000; }));

    QElapsedTimer shown;
    shown.start();
    showInfo(page, QStringLiteral(u"تم الحفظ"));

    EXPECT_EQ(bar(), errorBar) << "one bar per window";
    EXPECT_EQ(window->findChildren<MessageBar*>().size(), 1);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->text(), QStringLiteral(u"تم الحفظ"));
    EXPECT_EQ(bar()->background(), theme.colors.inverseSurface);
    EXPECT_EQ(pixelOf(bar(), {2, 2}), theme.colors.inverseSurface);
    EXPECT_GT(bar()->remainingTime(), kMessageDuration.count() - 200);

    // The error's hide does not cut the info short.
    ASSERT_TRUE(waitUntil([&] { return !bar()->isVisible(); }, kMessageDuration + 2000ms));
    EXPECT_GE(shown.elapsed(), kMessageDuration.count() - 100);
}

TEST_F(MessageBarTest, OutlivesThePageThatShowedIt) {
    showInfo(field, QStringLiteral(u"تم تغيير كلمة المرور"));
    // This deletes field as well, the very widget given as context, so the bar may not belong to
    // either of them.
    delete page; // the page is popped right after
    ASSERT_NE(bar(), nullptr);
    EXPECT_TRUE(bar()->isVisible());
    EXPECT_EQ(bar()->text(), QStringLiteral(u"تم تغيير كلمة المرور"));

    // A page added to the window afterwards does not cover it, and it follows the window.
    auto* next = new QWidget(window.get());
    // A later sibling is stacked above earlier ones, so the bar has to come to the front again to
    // stay visible.
    next->setGeometry(window->rect());
    next->show();
    window->resize(640, 480);
    ASSERT_TRUE(waitUntil([&] { return bar()->width() == 640; }));
    // QRect::bottom() is top + height - 1, so a window of 480 rows ends at 479.
    EXPECT_EQ(bar()->geometry().bottom(), 479);
    // childAt gives the deepest child at the point, which may be a widget inside the bar, hence
    // the two accepted answers.
    QWidget* onTop = window->childAt(QPoint(320, 470));
    EXPECT_TRUE(onTop == bar() || bar()->isAncestorOf(onTop));
}

TEST(MessageBarContext, WithoutAContextNothingHappens) {
    showError(nullptr, std::make_exception_ptr(std::runtime_error("x")));
    showInfo(nullptr, QStringLiteral(u"لا شيء"));
    EXPECT_EQ(MessageBar::of(nullptr), nullptr);
}

} // namespace
} // namespace zuvo
