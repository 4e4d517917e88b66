/*
 * Runs an email field and an obscured password field, in a shown right-to-left window, through
 * validation, server errors, typing and layout. SetUp builds both with add(), which puts a field
 * in the window's layout and registers it with the form, so a test can validate one field or the
 * whole form. Tests type into the inner line edits and read the outcome through shown(). Those
 * that need other options add more fields to the same window and form.
 */
#include "ui/src/common/form_field.h"

#include "ui/src/common/validators.h"

#include "tests/ui/common/common_helpers.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtGui/QClipboard>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {
namespace {

using namespace zuvo::test;

const QString kEmailMissing = QStringLiteral(u"اكتب البريد الإلكتروني");
const QString kPasswordMissing = QStringLiteral(u"اكتب كلمة المرور");

class FormFieldTest : public ::testing::Test {
protected:
    // The direction is set before any widget is made, so the window and its fields start out
    // right-to-left. The window must end up shown, because shown() relies on isVisible(), which is
    // false for a child of a hidden window.
    void SetUp() override {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        window = std::make_unique<QWidget>();
        layout = new QVBoxLayout(window.get());
        email = add({.key = QStringLiteral(u"email"),
                     .label = QStringLiteral(u"البريد الإلكتروني"),
                     .icon = QStringLiteral(u"alternate_email"),
                     .leftToRight = true,
                     .validator = emailField});
        password = add({.key = QStringLiteral(u"password"),
                        .label = QStringLiteral(u"كلمة المرور"),
                        .icon = QStringLiteral(u"lock"),
                        .leftToRight = true,
                        .obscured = true,
                        .visibilityToggle = true,
                        .validator = signInPasswordField});
        window->resize(420, 400);
        window->show();
    }

    // Adding to the layout reparents the field to the window, which then owns and deletes it; the
    // returned pointer is valid until the window goes.
    FormField* add(FieldOptions options) {
        auto* field = new FormField(std::move(options));
        layout->addWidget(field);
        form.add(field);
        return field;
    }

    static QLabel* message(FormField* field) {
        return field->findChild<QLabel*>(QStringLiteral(u"message"));
    }
    // The text under the field as the user sees it; empty when nothing shows.
    static QString shown(FormField* field) {
        return message(field)->isVisible() ? message(field)->text() : QString();
    }

    std::unique_ptr<QWidget> window;
    QVBoxLayout* layout = nullptr;
    FormField* email = nullptr;
    FormField* password = nullptr;
    // Declared after the window, so it is destroyed first, while the fields registered with it
    // still exist.
    FormFields form;
};

TEST_F(FormFieldTest, ValidatingTheFormShowsEveryMessageAtOnceInRed) {
    EXPECT_EQ(shown(email), QString());
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(shown(email), kEmailMissing);
    EXPECT_EQ(shown(password), kPasswordMissing);
    EXPECT_EQ(message(email)->palette().color(QPalette::WindowText), QColor::fromRgba(0xFFD93F3F));

    type(email->input(), QStringLiteral(u" a@b.co "));
    type(password->input(), QStringLiteral(u"secret"));
    EXPECT_TRUE(form.validate());
    EXPECT_EQ(shown(email), QString());
    EXPECT_EQ(shown(password), QString());
    EXPECT_EQ(email->text(), QStringLiteral(u" a@b.co ")) << "the text stays as typed";
}

TEST_F(FormFieldTest, TypingLeavesTheMessageUntilTheNextValidation) {
    EXPECT_FALSE(email->validate());
    type(email->input(), QStringLiteral(u"a@b.co"));
    EXPECT_EQ(shown(email), kEmailMissing);
    EXPECT_TRUE(email->validate());
    EXPECT_EQ(shown(email), QString());
}

TEST_F(FormFieldTest, ServerErrorsGoToTheirFieldsAndWinOverTheRules) {
    type(email->input(), QStringLiteral(u"taken@b.co"));
    // Errors are matched to fields by key, and no field here has the key city. The untouched
    // password gains its own missing message because applying errors also validates the form.
    form.applyServerErrors({{QStringLiteral(u"email"), QStringLiteral(u"البريد مستخدم من قبل")},
                            {QStringLiteral(u"city"), QStringLiteral(u"المحافظة مطلوبة")}});
    EXPECT_EQ(shown(email), QStringLiteral(u"البريد مستخدم من قبل"));
    EXPECT_EQ(shown(password), kPasswordMissing) << "the form is validated again";
    EXPECT_FALSE(email->validate()) << "the server's message stays until it is cleared";
    type(email->input(), QStringLiteral(u"x"));
    EXPECT_EQ(shown(email), QStringLiteral(u"البريد مستخدم من قبل"));

    // Clearing refreshes what shows: the email passes its rule and goes blank, while the empty
    // password still fails its own.
    form.clearServerErrors();
    EXPECT_EQ(shown(email), QString());
    EXPECT_EQ(shown(password), kPasswordMissing);
    type(password->input(), QStringLiteral(u"secret"));
    EXPECT_TRUE(form.validate());
}

TEST_F(FormFieldTest, OneFieldsServerErrorShowsAtOnce) {
    password->setServerError(QStringLiteral(u"كلمة المرور ضعيفة"));
    EXPECT_EQ(shown(password), QStringLiteral(u"كلمة المرور ضعيفة"));
    EXPECT_EQ(password->error(), QStringLiteral(u"كلمة المرور ضعيفة"));
    // The password is still empty, but clearing the error doesn't bring up the missing message;
    // this field was never validated here.
    password->setServerError(std::nullopt);
    EXPECT_EQ(shown(password), QString());
}

TEST_F(FormFieldTest, ChecksBesideTheFieldsTakePartInValidation) {
    bool pickerValid = false;
    int checked = 0;
    // The check captures both locals by reference and the form outlives them, so the form must not
    // be validated after this body ends. With both fields valid, the result follows pickerValid,
    // and the counter proves one run for each validate() call.
    form.addCheck([&] {
        ++checked;
        return pickerValid;
    });
    type(email->input(), QStringLiteral(u"a@b.co"));
    type(password->input(), QStringLiteral(u"secret"));
    EXPECT_FALSE(form.validate());
    pickerValid = true;
    EXPECT_TRUE(form.validate());
    EXPECT_EQ(checked, 2);
}

TEST_F(FormFieldTest, PasswordIsObscuredUntilTheEyeIsPressed) {
    type(password->input(), QStringLiteral(u"secret"));
    EXPECT_EQ(password->input()->echoMode(), QLineEdit::Password);
    auto* eye = password->findChild<QAction*>(QStringLiteral(u"visibilityToggle"));
    ASSERT_NE(eye, nullptr);
    eye->trigger();
    EXPECT_EQ(password->input()->echoMode(), QLineEdit::Normal);
    eye->trigger();
    EXPECT_EQ(password->input()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->text(), QStringLiteral(u"secret"));
    EXPECT_EQ(email->findChild<QAction*>(QStringLiteral(u"visibilityToggle")), nullptr);
}

TEST_F(FormFieldTest, LeftToRightTextKeepsTheIconAtTheStartOfTheRightToLeftRow) {
    EXPECT_EQ(email->input()->layoutDirection(), Qt::LeftToRight);
    // QLineEdit makes a tool button for each action added to it, so two buttons mean the icon and
    // the eye. The leading side of a left-to-right line edit is the left, so the icon has to take
    // the trailing side to land at the right, where a right-to-left row starts.
    const auto buttons = password->input()->findChildren<QToolButton*>();
    ASSERT_EQ(buttons.size(), 2);
    const int middle = password->input()->width() / 2;
    QToolButton* lock = nullptr;
    QToolButton* eye = nullptr;
    for (QToolButton* b : buttons)
        (b->defaultAction()->objectName() == QStringLiteral(u"visibilityToggle") ? eye : lock) = b;
    ASSERT_TRUE(lock && eye);
    EXPECT_GT(lock->geometry().center().x(), middle) << "the icon sits at the right";
    EXPECT_LT(eye->geometry().center().x(), middle) << "the eye sits at the left";
}

TEST_F(FormFieldTest, EnterSubmits) {
    QSignalSpy submitted(password, &FormField::submitted);
    QTest::keyClick(password->input(), Qt::Key_Return);
    EXPECT_EQ(submitted.count(), 1);
}

TEST_F(FormFieldTest, MaxLengthWithCounter) {
    FormField* code = add({.key = QStringLiteral(u"name"),
                           .label = QStringLiteral(u"الاسم"),
                           .maxLength = 6,
                           .counter = true});
    // Same limit without the counter option: the text still stops at six characters, and the
    // counter label exists but stays hidden, which is why it can be looked up below.
    FormField* silent = add({.key = QStringLiteral(u"code"),
                             .label = QStringLiteral(u"الكود"),
                             .maxLength = 6,
                             .numeric = true});
    auto* counter = code->findChild<QLabel*>(QStringLiteral(u"counter"));
    EXPECT_EQ(counter->text(), QStringLiteral(u"0/6"));
    type(code->input(), QStringLiteral(u"12345678"));
    EXPECT_EQ(code->text(), QStringLiteral(u"123456"));
    EXPECT_EQ(counter->text(), QStringLiteral(u"6/6"));
    EXPECT_TRUE(counter->isVisibleTo(code));
    type(silent->input(), QStringLiteral(u"12345678"));
    EXPECT_EQ(silent->text(), QStringLiteral(u"123456"));
    EXPECT_FALSE(silent->findChild<QLabel*>(QStringLiteral(u"counter"))->isVisibleTo(silent));
}

TEST_F(FormFieldTest, InputFilterDropsOtherTypedAndPastedCharacters) {
    FormField* mobile = add({.key = QStringLiteral(u"phone"),
                             .label = QStringLiteral(u"رقم الموبايل"),
                             .leftToRight = true,
                             .accepts = [](QChar c) {
                                 return (c >= u'0' && c <= u'9') || c == u'+' || c == u' ' ||
                                        (c.unicode() >= 0x0660 && c.unicode() <= 0x0669);
                             }});
    type(mobile->input(), QStringLiteral(u"+2a0 ١b"));
    EXPECT_EQ(mobile->text(), QStringLiteral(u"+20 ١"));
    // The cursor stands just after the plus. The pasted x9-9y is filtered to 99, so the cursor
    // moves from 1 to 3, counting what was inserted and not what was on the clipboard.
    mobile->input()->setCursorPosition(1);
    QGuiApplication::clipboard()->setText(QStringLiteral(u"x9-9y"));
    mobile->input()->paste();
    EXPECT_EQ(mobile->text(), QStringLiteral(u"+9920 ١"));
    EXPECT_EQ(mobile->input()->cursorPosition(), 3);
}

TEST_F(FormFieldTest, HelpTextGivesWayToAMessage) {
    // Help text and messages share the one label that shown() reads. A failed validation replaces
    // the help, a passed one brings it back, and an empty help text leaves nothing showing.
    email->setHelpText(QStringLiteral(u"لو غيّرت الرقم هتحتاج توثقه تاني بواتساب."));
    EXPECT_EQ(shown(email), QStringLiteral(u"لو غيّرت الرقم هتحتاج توثقه تاني بواتساب."));
    email->validate();
    EXPECT_EQ(shown(email), kEmailMissing);
    type(email->input(), QStringLiteral(u"a@b.co"));
    email->validate();
    EXPECT_EQ(shown(email), QStringLiteral(u"لو غيّرت الرقم هتحتاج توثقه تاني بواتساب."));
    email->setHelpText(QString());
    EXPECT_EQ(shown(email), QString());
}

} // namespace
} // namespace zuvo
