/*
 * Tests two helpers: paymentLine, which turns paid, pending and total amounts into one Arabic
 * line, and runWithReason, which asks for a reason in a dialog and then runs an action with it.
 * For the second, run() starts the helper without waiting for its end, and confirmWith() or a
 * click in the dialog moves it on. The Outcome then gives true only if the action ran and did not
 * fail.
 */
#include "ui/src/common/actions.h"

#include "core/src/api/api_exception.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/actions_fixture.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <stdexcept>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

TEST(PaymentLine, DescribesWhatWasPaidAndWhatAwaitsConfirmation) {
    // The line has up to two parts joined by a middle dot: paid, then pending. Negative amounts
    // and a pending sum of 0.001 count as nothing, and with a total of 0 the paid sum is printed
    // as an amount instead of as paid in full. Fractions get two digits, so 12.5 reads 12.50,
    // while 50 has none.
    const struct {
        const char* name;
        double paid, pending, total;
        const char16_t* line;
    } cases[] = {
        {"nothing", 0, 0, 100, u"لم يُدفَع بعد"},
        {"nothing, no total", 0, 0, 0, u"لم يُدفَع بعد"},
        {"negative amounts", -5, -1, 100, u"لم يُدفَع بعد"},
        {"paid in full", 250, 0, 250, u"مدفوع"},
        {"paid above the total", 300, 0, 250, u"مدفوع"},
        {"paid, no total", 50, 0, 0, u"دُفع ٥٠ ج.م"},
        {"paid in part", 12.5, 0, 100, u"دُفع ١٢\u066B٥٠ ج.م"},
        {"pending only", 0, 30, 100, u"٣٠ ج.م بانتظار التأكيد"},
        {"paid in full and pending", 100, 30, 100, u"مدفوع · ٣٠ ج.م بانتظار التأكيد"},
        {"part paid and pending", 40, 1234.5, 2000,
         u"دُفع ٤٠ ج.م · ١\u066C٢٣٤\u066B٥٠ ج.م بانتظار التأكيد"},
        {"a rounding error short of the total", 0.1 + 0.2, 0, 0.3, u"مدفوع"},
        {"less than a piastre pending", 100, 0.001, 100, u"مدفوع"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paymentLine(c.paid, c.pending, c.total), QString::fromUtf16(c.line));
    }
}

class RunWithReasonTest : public ActionsTest {
protected:
    // Runs the helper with an action that records its reason and then fails with error, if any.
    Outcome<bool> run(std::exception_ptr error = nullptr) {
        auto action = [this, error](QString reason) -> QCoro::Task<> {
            reasons.append(reason);
            // Thrown inside the coroutine and after the reason is recorded, so the error reaches
            // runWithReason through the awaited task and not through the call.
            if (error)
                std::rethrow_exception(error);
            // The only coroutine keyword here; without it the lambda would not be a coroutine and
            // would return no Task.
            co_return;
        };
        return collect(runWithReason(page, action, u"سبب الرفض"_s, u"رفض العينة"_s), window.get());
    }

    // Types the reason and confirms; checks the dialog's texts on the way.
    void confirmWith(const QString& reason) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        QDialog* dialog = openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>(u"dialogTitle"_s)->text(), u"رفض العينة"_s);
        auto* field = dialog->findChild<QPlainTextEdit*>();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->placeholderText(), u"سبب الرفض"_s);
        // Keys go in one at a time and add to the text already there, which lets a second call
        // continue the first. The letters travel as the event's text, with no key code of their
        // own.
        for (QChar c : reason)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"تأكيد"_s)));
    }

    QStringList reasons;
};

TEST_F(RunWithReasonTest, CancelledRunsNothing) {
    auto outcome = run();
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(dialog, u"رجوع"_s)));
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    // Cancelling ends as false, the same answer a failed action gives, so the empty list of
    // reasons below is what tells the two apart.
    EXPECT_FALSE(outcome.get());
    EXPECT_TRUE(reasons.isEmpty());
}

TEST_F(RunWithReasonTest, RunsTheActionWithTheRequiredReason) {
    auto outcome = run();
    confirmWith(u"اب"_s);
    EXPECT_FALSE(outcome.done()) << "a reason of fewer than 3 characters is refused";
    confirmWith(u" عينة متجلطة"_s);
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    EXPECT_TRUE(outcome.get());
    // Both calls typed into one dialog: two letters were refused, then the rest was added, and the
    // action ran once with the joined text.
    EXPECT_EQ(reasons, QStringList{u"اب عينة متجلطة"_s});
    EXPECT_EQ(shownMessage(), QString());
}

TEST_F(RunWithReasonTest, AFailedActionIsShownAndGivesFalse) {
    const struct {
        const char* name;
        std::exception_ptr error;
        QString shown;
    } cases[] = {
        {"api", std::make_exception_ptr(ApiException(u"العينة مرفوضة من قبل"_s)),
         u"العينة مرفوضة من قبل"_s},
        {"other", std::make_exception_ptr(std::logic_error("x")), u"حدثت مشكلة. حاول مرة أخرى."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = run(c.error);
        confirmWith(u"سبب كاف"_s);
        ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
        EXPECT_FALSE(outcome.get());
        // The error ends as a message on screen and does not leave runWithReason: the ApiException
        // shows its own text, the logic_error the fixed one.
        EXPECT_EQ(shownMessage(), c.shown);
    }
}

} // namespace
} // namespace zuvo
