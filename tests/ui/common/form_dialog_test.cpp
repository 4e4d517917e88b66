/*
 * Checks how a form dialog is left and what it shows while it stays open. A press on save runs the
 * check, then the asynchronous submit step, and ends the dialog with true when both pass; a failed
 * check or an ApiException from the step keeps it open for another try. The tests build a dialog
 * with dialogOf(), set its steps before run() starts it, and wait for the Outcome, which is false
 * after going back. The window is shared by the dialogs of a test, so one is ended before the next
 * is opened.
 */
#include "ui/src/common/form_dialog.h"

#include "core/src/api/api_exception.h"
#include "tests/support/core/gate.h"
#include "tests/support/core/outcome.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/helpers_fixture.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"

#include <gtest/gtest.h>
#include <qcoro/qcorosignal.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <memory>
#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

class FormDialogTest : public ::testing::Test {
protected:
    FormDialogTest() : window(std::make_unique<QWidget>()) {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window->resize(800, 700);
        window->show();
    }

    // A dialog of count fields; texts of the saved fields are copied into saved.
    FormDialog* dialogOf(int count, FormDialog::Options options = {.title = u"عنوان"_s}) {
        auto* dialog = new FormDialog(std::move(options), window.get());
        for (int i = 0; i < count; ++i) {
            // Key, label and object name are all f0, f1 and so on; the tests find a field by the
            // object name.
            FieldOptions field;
            field.key = u"f"_s + QString::number(i);
            field.label = field.key;
            auto* input = new FormField(std::move(field), dialog->form());
            input->setObjectName(u"f"_s + QString::number(i));
            dialog->rows()->addWidget(input);
        }
        return dialog;
    }
    Outcome<bool> run(FormDialog* dialog) {
        // The callback reads the field from the dialog, so the dialog has to be alive when the
        // save goes through. With no fields there is no f0, and just the count grows.
        return collect(runForm(dialog,
                               [this, dialog] {
                                   ++saves;
                                   if (auto* f = findByName<FormField>(dialog, u"f0"_s))
                                       saved = f->text();
                               }),
                       window.get());
    }
    static QPushButton* save(QDialog* d) { return findByName<QPushButton>(d, u"saveButton"_s); }
    static QPushButton* back(QDialog* d) { return findByName<QPushButton>(d, u"backButton"_s); }
    static QLabel* refusal(QDialog* d) { return d->findChild<QLabel*>(u"message"_s); }

    std::unique_ptr<QWidget> window;
    int saves = 0;
    QString saved;
};

// The save leaves once with what was typed, "رجوع" and Escape leave with nothing.
TEST_F(FormDialogTest, LeavesThroughTheSaveOnceOrWithNothing) {
    struct Case {
        const char* name;
        std::function<void(QDialog*)> leave;
        bool saved;
    };
    const std::vector<Case> cases = {
        {"save pressed twice",
         [](QDialog* d) {
             // The button is looked up again for the second press, so the dialog must outlast the
             // first one, yet saves has to stay at 1.
             QTest::mouseClick(save(d), Qt::LeftButton);
             QTest::mouseClick(save(d), Qt::LeftButton);
         },
         true},
        {"back", [](QDialog* d) { click(back(d)); }, false},
        {"escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter belongs to the fixture and would carry the first case's save into the next
        // ones.
        saves = 0;
        FormDialog* dialog = dialogOf(2);
        auto outcome = run(dialog);
        ASSERT_EQ(openDialog(window.get()), dialog);
        EXPECT_EQ(save(dialog)->text(), u"حفظ"_s);
        EXPECT_EQ(back(dialog)->text(), u"رجوع"_s);
        ASSERT_TRUE(typeText(findByName<FormField>(dialog, u"f0"_s)->input(), u"نص"_s));
        c.leave(dialog);
        ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
        EXPECT_EQ(outcome.get(), c.saved);
        EXPECT_EQ(saves, c.saved ? 1 : 0);
        // The text is not reset between cases, so it is compared just where a save is expected.
        if (c.saved) {
            EXPECT_EQ(saved, u"نص"_s);
        }
    }
}

// A check that fails keeps the dialog open and shows nothing (the accounting dialogs); the submit
// step runs only once it passes.
TEST_F(FormDialogTest, AFailingCheckKeepsTheDialogOpenWithoutAMessage) {
    FormDialog* dialog = dialogOf(1);
    bool passes = false;
    int checks = 0;
    int submits = 0;
    // The check reads passes at the time of the press, so the test can let the same dialog through
    // later.
    dialog->setCheck([&] {
        ++checks;
        return passes;
    });
    dialog->setSubmit([&]() -> QCoro::Task<> {
        ++submits;
        co_return;
    });
    auto outcome = run(dialog);
    ASSERT_EQ(openDialog(window.get()), dialog);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(click(save(dialog)));
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(submits, 0);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(refusal(dialog)->isVisible());
    EXPECT_TRUE(save(dialog)->isEnabled());

    passes = true;
    ASSERT_TRUE(click(save(dialog)));
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    EXPECT_TRUE(outcome.get());
    EXPECT_EQ(submits, 1);
}

// A refused submit shows its message in red inside the dialog, which stays open with what was
// typed; the next try clears it.
TEST_F(FormDialogTest, ARefusedSubmitShowsInRedAndTheDialogStaysOpen) {
    FormDialog* dialog = dialogOf(1);
    int tries = 0;
    dialog->setSubmit([&]() -> QCoro::Task<> {
        // The first try fails and the second ends normally, so one dialog goes through both
        // outcomes.
        if (++tries == 1)
            throw ApiException(u"الاسم مستخدم"_s);
        co_return;
    });
    auto outcome = run(dialog);
    ASSERT_EQ(openDialog(window.get()), dialog);
    ASSERT_TRUE(typeText(findByName<FormField>(dialog, u"f0"_s)->input(), u"سكر"_s));
    ASSERT_TRUE(click(save(dialog)));
    ASSERT_TRUE(waitUntil([&] { return refusal(dialog)->isVisible(); }));
    EXPECT_EQ(refusal(dialog)->text(), u"الاسم مستخدم"_s);
    EXPECT_EQ(refusal(dialog)->palette().color(QPalette::WindowText), errorColor());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(save(dialog)->isEnabled());
    EXPECT_FALSE(outcome.done());

    // Nothing is typed again: the second save takes the text kept from the first try.
    ASSERT_TRUE(click(save(dialog)));
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    EXPECT_TRUE(outcome.get());
    EXPECT_EQ(saved, u"سكر"_s);
    EXPECT_EQ(tries, 2);
}

// While the submit step runs the save shows a small spinner in place of its text, at its size,
// and takes its text back when the step ends.
TEST_F(FormDialogTest, TheBusySaveShowsASpinnerInPlaceOfItsText) {
    for (const bool filled : {false, true}) {
        SCOPED_TRACE(filled ? "filled save" : "text save");
        FormDialog* dialog = dialogOf(
            1, {.title = u"عنوان"_s, .saveLabel = u"إنشاء الحساب"_s, .filledSave = filled});
        // Keeps the submit step waiting for as long as the busy look is checked.
        Gate gate;
        // The captures of a coroutine lambda live in the lambda object, not in the coroutine
        // frame, so the dialog has to keep the function while the step waits at the gate. The step
        // ends in an exception because a success would end the dialog before the restored button
        // could be checked.
        dialog->setSubmit([&gate]() -> QCoro::Task<> {
            co_await qCoro(&gate, &Gate::opened);
            throw ApiException(u"لا"_s);
        });
        auto outcome = run(dialog);
        ASSERT_EQ(openDialog(window.get()), dialog);
        QPushButton* button = save(dialog);
        // Taken while the label is still shown, to prove that swapping it for the spinner does not
        // resize the button.
        const QSize size = button->size();
        ASSERT_TRUE(click(button));
        auto* spinner = button->findChild<Spinner*>();
        ASSERT_NE(spinner, nullptr);
        EXPECT_TRUE(spinner->isVisible());
        EXPECT_TRUE(button->text().isEmpty());
        // With the visible text gone, the accessible name still tells a screen reader what the
        // button does.
        EXPECT_EQ(button->accessibleName(), u"إنشاء الحساب"_s);
        EXPECT_EQ(button->size(), size);
        EXPECT_TRUE(button->rect().contains(spinner->geometry()));
        // Save and Back are both off until the step ends, so a press on them can neither submit
        // twice nor leave half-way.
        EXPECT_FALSE(button->isEnabled());
        EXPECT_FALSE(back(dialog)->isEnabled());

        gate.open();
        ASSERT_TRUE(waitUntil([&] { return refusal(dialog)->isVisible(); }));
        EXPECT_EQ(button->text(), u"إنشاء الحساب"_s);
        // The pointer from before is used again, so the spinner has to be hidden after the step,
        // not deleted.
        EXPECT_FALSE(spinner->isVisible());
        EXPECT_TRUE(button->isEnabled());
        ASSERT_TRUE(click(back(dialog)));
        ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    }
}

// The fields take their own height up to the limit, then scroll; with nothing to ask, what
// stands instead shows and there is nothing to scroll.
TEST_F(FormDialogTest, TheFieldsScrollOnlyPastTheirLimit) {
    struct Case {
        int fields;
        bool atLimit;
    };
    for (const Case c : {Case{1, false}, Case{40, true}}) {
        SCOPED_TRACE(c.fields);
        FormDialog* dialog = dialogOf(c.fields, {.title = u"عنوان"_s, .maxFormHeight = 300});
        auto outcome = run(dialog);
        ASSERT_EQ(openDialog(window.get()), dialog);
        // The dialog sets the height of its scroll area through the minimum height: one field
        // stays below 300, while forty would need more and are held at exactly 300.
        const int height = dialog->scrollArea()->minimumHeight();
        if (c.atLimit)
            EXPECT_EQ(height, 300);
        else
            EXPECT_TRUE(height > 0 && height < 300) << height;
        click(back(dialog));
        ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    }

    FormDialog* dialog = dialogOf(0, {.title = u"عنوان"_s, .formWidth = 420});
    auto* empty = new QLabel(u"لا شيء"_s, dialog);
    // The label takes the place of the form: there is no scroll area, and the label gets the
    // form's width of 420.
    dialog->setInstead(empty);
    auto outcome = run(dialog);
    ASSERT_EQ(openDialog(window.get()), dialog);
    EXPECT_EQ(dialog->scrollArea(), nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->width(), 420);
    click(back(dialog));
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
}

} // namespace
} // namespace zuvo
