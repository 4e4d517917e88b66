/*
 * Drives askFields, a modal dialog that collects several texts and can run a save before it
 * closes. The tests open it over the fixture's page, find it with openDialog(), work its inputs
 * and buttons by object name and then read the Outcome. Confirming gives an ordered map with an
 * entry for each field, while going back gives nullopt. Where a save takes part, PendingSave keeps
 * its coroutine suspended, so a test can look at the dialog between the click and the result
 * before it calls succeed() or fail().
 */
#include "ui/src/common/actions.h"

#include "core/src/api/api_exception.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/actions_fixture.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"

#include <qcoro/qcorosignal.h>

#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <exception>
#include <stdexcept>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

// A save that runs until the test lets it end.
class PendingSave : public QObject {
    Q_OBJECT
public:
    // Records the values before it suspends, so received grows as soon as the dialog starts the
    // save, and a test can check what was submitted while the save still runs.
    QCoro::Task<> run(OrderedTexts values) {
        received.append(values);
        // ended() must be emitted after the coroutine has reached this point, since a signal with
        // no waiter is lost and the save would then hang.
        co_await qCoro(this, &PendingSave::ended);
        // The exchange empties failure before the throw, so the next run on the same object does
        // not end with the earlier error.
        if (failure)
            std::rethrow_exception(std::exchange(failure, nullptr));
    }
    void succeed() { Q_EMIT ended(); }
    void fail(std::exception_ptr error) {
        // Set before the signal, because run() reads failure as soon as ended() resumes it.
        failure = std::move(error);
        Q_EMIT ended();
    }

    QList<OrderedTexts> received;

Q_SIGNALS:
    void ended();

private:
    std::exception_ptr failure;
};

class AskFieldsTest : public ActionsTest {
protected:
    // Keys with their labels, in the order the dialog must show them and return them.
    const OrderedTexts fields{
        {u"name"_s, u"الاسم"_s}, {u"price"_s, u"السعر"_s}, {u"code"_s, u"الكود"_s}};

    Outcome<std::optional<OrderedTexts>> ask(AskFieldsOptions options = {}) {
        return collect(askFields(page, fields, u"تعديل التحليل"_s, std::move(options)),
                       window.get());
    }

    // The key serves as the object name of the FormField. Gives null when the dialog has no such
    // field.
    static QLineEdit* input(QDialog* dialog, const QString& key) {
        auto* field = findByName<FormField>(dialog, key);
        return field ? field->input() : nullptr;
    }
    static QPushButton* button(QDialog* dialog, const char16_t* name) {
        return findByName<QPushButton>(dialog, QString::fromUtf16(name));
    }
    // findChild also finds hidden widgets, so a result here does not mean that an error shows; the
    // tests ask isVisible() for that.
    static QLabel* errorLine(QDialog* dialog) { return dialog->findChild<QLabel*>(u"message"_s); }
};

TEST_F(AskFieldsTest, ShowsTheFieldsInOrderWithTheirStartingTexts) {
    AskFieldsOptions options;
    // "unknown" belongs to no field. The count of three below shows that a stray starting text
    // adds no input.
    options.initial = {{u"price"_s, u"150"_s}, {u"unknown"_s, u"x"_s}};
    auto outcome = ask(options);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->findChild<QLabel*>(u"dialogTitle"_s)->text(), u"تعديل التحليل"_s);

    const QList<FormField*> shown = dialog->findChildren<FormField*>();
    ASSERT_EQ(shown.size(), 3);
    // Starts below zero so that a first field at y = 0 would still pass.
    int previousY = -1;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        FormField* field = findByName<FormField>(dialog, fields.keys().at(i));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->findChild<QLabel*>(u"label"_s)->text(), fields.entries().at(i).second);
        // Mapped to the dialog, so positions compare even if the fields sit in different parents.
        const int y = field->mapTo(dialog, QPoint()).y();
        EXPECT_GT(y, previousY) << "one under the other, in the map's order";
        previousY = y;
    }
    EXPECT_EQ(input(dialog, u"name"_s)->text(), QString()) << "no starting text: empty";
    EXPECT_EQ(input(dialog, u"price"_s)->text(), u"150"_s);
    EXPECT_EQ(button(dialog, u"confirmButton")->text(), u"حفظ"_s);
    EXPECT_EQ(button(dialog, u"backButton")->text(), u"رجوع"_s);
    EXPECT_FALSE(errorLine(dialog)->isVisible());

    click(button(dialog, u"backButton"));
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.get(), std::nullopt);
}

TEST_F(AskFieldsTest, GivesTrimmedTextsWithAsciiDigitsOnlyForNumberKeys) {
    AskFieldsOptions options;
    options.confirmLabel = u"إضافة"_s;
    // Only price is a number key. The name and the code are typed with Arabic digits too, to show
    // that theirs come back unchanged.
    options.numbers = {u"price"_s};
    auto outcome = ask(options);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(button(dialog, u"confirmButton")->text(), u"إضافة"_s);

    ASSERT_TRUE(typeText(input(dialog, u"name"_s), u"  صورة دم ٣  "_s));
    ASSERT_TRUE(typeText(input(dialog, u"price"_s), u" ١٢٫٥ "_s));
    ASSERT_TRUE(typeText(input(dialog, u"code"_s), u"٠٧"_s));
    click(button(dialog, u"confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    ASSERT_TRUE(outcome.get().has_value());
    // The Arabic decimal separator stays as typed; only the digits change.
    EXPECT_EQ(
        *outcome.get(),
        (OrderedTexts{{u"name"_s, u"صورة دم ٣"_s}, {u"price"_s, u"12٫5"_s}, {u"code"_s, u"٠٧"_s}}));
    // Key lists compare position by position, so this pins the order of the result as well as its
    // content.
    EXPECT_EQ(outcome.get()->keys(), fields.keys());
}

TEST_F(AskFieldsTest, ConfirmsWithEveryFieldEmpty) {
    auto outcome = ask();
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    click(button(dialog, u"confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    // An empty field still has its key, with an empty text. That keeps a confirmed empty form
    // distinct from the nullopt of going back.
    EXPECT_EQ(*outcome.get(), (OrderedTexts{{u"name"_s, {}}, {u"price"_s, {}}, {u"code"_s, {}}}));
}

TEST_F(AskFieldsTest, SaveRunsInsideTheDialogAndShowsItsFailureThere) {
    PendingSave save;
    AskFieldsOptions options;
    options.initial = {{u"name"_s, u"سكر"_s}};
    options.submit = [&save](OrderedTexts values) { return save.run(std::move(values)); };
    auto outcome = ask(options);
    // A QPointer, so that the end of the test can see the dialog being deleted.
    QPointer<QDialog> dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    QPushButton* confirm = button(dialog, u"confirmButton");
    QPushButton* back = button(dialog, u"backButton");

    // Both failures run on the same open dialog, and the successful save follows on it too. An
    // ApiException shows its own text, while the "boom" of another exception gives way to the
    // general message.
    const struct {
        const char* name;
        std::exception_ptr error;
        QString shown;
    } failures[] = {
        {"api", std::make_exception_ptr(ApiException(u"الكود مستخدم من قبل"_s)),
         u"الكود مستخدم من قبل"_s},
        {"other", std::make_exception_ptr(std::runtime_error("boom")),
         u"حدثت مشكلة. حاول مرة أخرى."_s},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        const qsizetype before = save.received.size();
        click(confirm);
        // Checked without waiting: the click itself must have started the save, exactly once.
        ASSERT_EQ(save.received.size(), before + 1);
        EXPECT_EQ(save.received.last().value(u"name"_s), u"سكر"_s);
        EXPECT_FALSE(confirm->isEnabled());
        EXPECT_FALSE(back->isEnabled());
        EXPECT_FALSE(errorLine(dialog)->isVisible()) << "a new try clears the old message";
        // Escape and close() are the ways out that remain once the back button is disabled.
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        EXPECT_TRUE(dialog->isVisible()) << "nothing leaves while the save runs";

        save.fail(failure.error);
        ASSERT_TRUE(waitUntil([&] { return confirm->isEnabled(); }));
        EXPECT_TRUE(back->isEnabled());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(errorLine(dialog)->isVisible());
        EXPECT_EQ(errorLine(dialog)->text(), failure.shown);
        EXPECT_EQ(errorLine(dialog)->palette().color(QPalette::WindowText), errorColor());
        EXPECT_EQ(input(dialog, u"name"_s)->text(), u"سكر"_s) << "typed values kept";
        EXPECT_EQ(shownMessage(), QString()) << "never the message bar";
    }

    ASSERT_TRUE(typeText(input(dialog, u"code"_s), u" G1 "_s));
    click(confirm);
    // Trimming happens before the save as well: " G1 " reaches it as "G1", the same text the
    // outcome gives later.
    EXPECT_EQ(save.received.last().value(u"code"_s), u"G1"_s);
    EXPECT_FALSE(outcome.done());
    save.succeed();
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    ASSERT_TRUE(outcome.get().has_value());
    EXPECT_EQ(outcome.get()->value(u"name"_s), u"سكر"_s);
    EXPECT_EQ(outcome.get()->value(u"code"_s), u"G1"_s);
    EXPECT_TRUE(waitUntil([&] { return dialog.isNull(); }));
}

TEST_F(AskFieldsTest, BackAfterAFailedSaveGivesNothing) {
    PendingSave save;
    AskFieldsOptions options;
    options.submit = [&save](OrderedTexts values) { return save.run(std::move(values)); };
    auto outcome = ask(options);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    click(button(dialog, u"confirmButton"));
    // Ends the save right after the click, which works because run() has already reached its
    // co_await by then.
    save.fail(std::make_exception_ptr(ApiException(u"خطأ"_s)));
    ASSERT_TRUE(waitUntil([&] { return button(dialog, u"backButton")->isEnabled(); }));
    click(button(dialog, u"backButton"));
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.get(), std::nullopt);
}

TEST_F(AskFieldsTest, ASaveEndingAfterTheWindowWentTouchesNothing) {
    PendingSave save;
    QObject context;
    AskFieldsOptions options;
    options.submit = [&save](OrderedTexts values) { return save.run(std::move(values)); };
    // Collected on a context of its own, since the window that ask() would use is destroyed in
    // mid-test.
    auto outcome = collect(askFields(page, fields, u"عنوان"_s, options), &context);
    QDialog* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    click(button(dialog, u"confirmButton"));
    // The save is still suspended here. The outcome must end as nullopt without waiting for it.
    window.reset();
    ASSERT_TRUE(waitUntil([&] { return outcome.done(); }));
    EXPECT_EQ(outcome.get(), std::nullopt);
    // Resumes the save with the window gone. No expectation follows: the test passes if the late
    // continuation, run by processEvents(), does not reach a destroyed widget.
    save.succeed();
    QCoreApplication::processEvents();
}

} // namespace
} // namespace zuvo

#include "ask_fields_test.moc"
