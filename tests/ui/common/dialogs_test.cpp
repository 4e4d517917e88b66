/*
 * Drives the confirm and reason dialogs through presses, keys and window events, and checks what
 * they give back. A test starts a dialog as a task whose result is collected in an Outcome, finds
 * the open QDialog under the shown window, leaves it in some way and waits with finishes() before
 * it reads the result. False or an absent text stands for leaving without agreement. Buttons are
 * found by their texts and labels by their object names, so a change of either in the dialogs has
 * to be followed here.
 */
#include "ui/src/common/dialogs.h"

#include "tests/support/widgets/shown_window.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/common_helpers.h"

#include "core/src/theme/zuvo_theme.h"
#include "ui/src/common/fonts.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollBar>

#include <functional>

namespace zuvo {
namespace {

using namespace zuvo::test;

const QString kBack = QStringLiteral(u"رجوع");
const QString kConfirm = QStringLiteral(u"حذف");
const QString kTooShort = QStringLiteral(u"اكتب السبب (٣ حروف على الأقل).");

class DialogsTest : public ShownWindowTest {
protected:
    // The window is both the dialog's parent and the context of the result. A test that destroys
    // the window has to collect with another context, as DialogsEndWhenTheirParentGoesAway does.
    Outcome<bool> confirm(bool danger = true) {
        return collect(confirmDialog(window.get(), QStringLiteral(u"هل تريد حذف الطلب؟"), kConfirm,
                                     QStringLiteral(u"حذف الطلب"), danger),
                       window.get());
    }

    // The result has three forms: absent after Back, an empty text when required is false and
    // nothing was typed, or the text as typed.
    Outcome<std::optional<QString>> reason(bool required) {
        return collect(askForReason(window.get(), QStringLiteral(u"رفض"),
                                    QStringLiteral(u"سبب الرفض"), QStringLiteral(u"رفض الطلب"),
                                    required),
                       window.get());
    }

    static QLabel* labelNamed(QDialog* dialog, const char16_t* name) {
        return dialog->findChild<QLabel*>(QString::fromUtf16(name));
    }
};

TEST_F(DialogsTest, ConfirmShowsItsTextsWithBackBeforeConfirm) {
    auto outcome = confirm();
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(labelNamed(dialog, u"dialogTitle")->text(), QStringLiteral(u"حذف الطلب"));
    EXPECT_EQ(labelNamed(dialog, u"message")->text(), QStringLiteral(u"هل تريد حذف الطلب؟"));
    QPushButton* back = buttonWithText(dialog, kBack);
    QPushButton* yes = buttonWithText(dialog, kConfirm);
    // Both pointers are used below, so a missing button has to end the test here.
    ASSERT_TRUE(back && yes);
    // Right to left: the first button stands to the right of the second.
    EXPECT_GT(back->mapTo(dialog, QPoint()).x(), yes->mapTo(dialog, QPoint()).x());
    click(back);
    ASSERT_TRUE(finishes(outcome));
}

TEST_F(DialogsTest, ConfirmIsTrueOnlyForTheConfirmButton) {
    const std::vector<std::pair<const char*, std::function<void(QDialog*)>>> ways = {
        {"confirm", [](QDialog* d) { click(buttonWithText(d, kConfirm)); }},
        {"back", [](QDialog* d) { click(buttonWithText(d, kBack)); }},
        {"escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }},
        {"window closed", [](QDialog* d) { d->close(); }},
    };
    for (const auto& [name, leave] : ways) {
        SCOPED_TRACE(name);
        auto outcome = confirm();
        // A QPointer turns null when its object is deleted, which lets the last check of the loop
        // see that the dialog is gone and not just hidden.
        QPointer<QDialog> dialog = openDialog(window.get());
        ASSERT_NE(dialog, nullptr);
        leave(dialog);
        ASSERT_TRUE(finishes(outcome));
        // The name becomes a std::string because == on two char pointers would compare addresses,
        // not letters.
        EXPECT_EQ(outcome.get(), std::string(name) == "confirm");
        // The result may come before the dialog is deleted, hence the wait of up to 2000 ms.
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }, 2000)) << "not left behind";
    }
}

TEST_F(DialogsTest, ConfirmLabelIsRedOnlyWhenDangerous) {
    const QColor red = QColor::fromRgba(0xFFD93F3F);
    for (bool danger : {true, false}) {
        SCOPED_TRACE(danger);
        auto outcome = confirm(danger);
        QDialog* dialog = openDialog(window.get());
        ASSERT_NE(dialog, nullptr);
        QPushButton* yes = buttonWithText(dialog, kConfirm);
        // Comparing the two truth values covers both passes: red is demanded when danger is true
        // and forbidden when it is false.
        EXPECT_EQ(yes->palette().color(QPalette::ButtonText) == red, danger);
        EXPECT_NE(buttonWithText(dialog, kBack)->palette().color(QPalette::ButtonText), red);
        click(buttonWithText(dialog, kBack));
        ASSERT_TRUE(finishes(outcome));
    }
}

TEST_F(DialogsTest, DialogsEndWhenTheirParentGoesAway) {
    // The results go to a context that outlives the window.
    QObject context;
    auto confirmed = collect(
        confirmDialog(window.get(), QStringLiteral(u"؟"), kConfirm, QStringLiteral(u"عنوان")),
        &context);
    // The first dialog has to be open before the second is asked for, so that the window goes with
    // two results pending.
    ASSERT_NE(openDialog(window.get()), nullptr);
    auto reasoned =
        collect(askForReason(window.get(), kConfirm, QString(), QString(), true), &context);
    window.reset();
    ASSERT_TRUE(finishes(confirmed));
    ASSERT_TRUE(finishes(reasoned));
    // A lost parent counts as leaving: the same false and absent text that Back gives.
    EXPECT_FALSE(confirmed.get());
    EXPECT_EQ(reasoned.get(), std::nullopt);
}

TEST_F(DialogsTest, RequiredReasonRefusesTooShortAndKeepsWhiteSpaceOfAnAcceptedOne) {
    auto outcome = reason(true);
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QPlainTextEdit*>();
    QLabel* error = labelNamed(dialog, u"message");
    ASSERT_TRUE(field && error);
    EXPECT_EQ(field->placeholderText(), QStringLiteral(u"سبب الرفض"));
    QPushButton* yes = buttonWithText(dialog, QStringLiteral(u"رفض"));
    EXPECT_EQ(yes->palette().color(QPalette::ButtonText), QColor::fromRgba(0xFFD93F3F));

    // Six characters in all but two without the spaces around them, so the minimum of three is
    // counted on the trimmed text.
    type(field, QStringLiteral(u"  اب  "));
    click(yes);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), kTooShort);

    // Emptying the field hides the error although an empty text is too short as well: the text is
    // judged at the press, not while it changes.
    field->clear();
    EXPECT_FALSE(error->isVisible()) << "any change clears the error";
    // One space and three letters pass, and the space is still there in the result: trimming
    // serves the count and does not alter the text.
    type(field, QStringLiteral(u" ابج"));
    click(yes);
    ASSERT_TRUE(finishes(outcome));
    EXPECT_EQ(outcome.get(), QStringLiteral(u" ابج"));
}

TEST_F(DialogsTest, TypingAfterTheErrorRemovesIt) {
    auto outcome = reason(true);
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QPlainTextEdit*>();
    click(buttonWithText(dialog, QStringLiteral(u"رفض")));
    ASSERT_TRUE(labelNamed(dialog, u"message")->isVisible());
    // One character is still too short; the error goes because the text changed, not because it
    // became valid.
    type(field, QStringLiteral(u"x"));
    EXPECT_FALSE(labelNamed(dialog, u"message")->isVisible());
    EXPECT_TRUE(dialog->isVisible());
    click(buttonWithText(dialog, kBack));
    ASSERT_TRUE(finishes(outcome));
    EXPECT_EQ(outcome.get(), std::nullopt);
}

TEST_F(DialogsTest, OptionalReasonGivesTheEmptyTextAndBackGivesAbsent) {
    auto empty = reason(false);
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    click(buttonWithText(dialog, QStringLiteral(u"رفض")));
    ASSERT_TRUE(finishes(empty));
    // Dereferencing an absent optional is undefined, so its presence is asserted first.
    ASSERT_TRUE(empty.get().has_value());
    EXPECT_EQ(*empty.get(), QString());

    auto back = reason(false);
    dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    // Text is typed before Back to show that it is dropped rather than returned.
    type(dialog->findChild<QPlainTextEdit*>(), QStringLiteral(u"سبب"));
    click(buttonWithText(dialog, kBack));
    ASSERT_TRUE(finishes(back));
    EXPECT_EQ(back.get(), std::nullopt);
}

TEST_F(DialogsTest, ReasonDialogIgnoresEscapeAndWindowClose) {
    auto outcome = reason(false);
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    // Escape goes to the field, where a typing user would press it, and then to the dialog itself,
    // as either could handle the key.
    QTest::keyClick(dialog->findChild<QPlainTextEdit*>(), Qt::Key_Escape);
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    QTest::qWait(0); // yields once: a close the keys posted would have run
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(outcome.done());
    click(buttonWithText(dialog, kBack));
    ASSERT_TRUE(finishes(outcome));
}

TEST_F(DialogsTest, ReasonStopsAtThreeHundredCharactersWithItsCounter) {
    auto outcome = reason(false);
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QPlainTextEdit*>();
    QLabel* counter = labelNamed(dialog, u"counter");
    EXPECT_EQ(counter->text(), QStringLiteral(u"0/300"));
    // 295 letters go in at once and ten digits follow. Five of them fill the field to 300 and the
    // other five, 67890, are dropped: the text already there is kept and the overflow is cut.
    field->insertPlainText(QString(295, u'ب'));
    type(field, QStringLiteral(u"1234567890"));
    EXPECT_EQ(field->toPlainText().size(), 300);
    EXPECT_EQ(counter->text(), QStringLiteral(u"300/300"));
    click(buttonWithText(dialog, QStringLiteral(u"رفض")));
    ASSERT_TRUE(finishes(outcome));
    EXPECT_EQ(outcome.get(), QString(295, u'ب') + QStringLiteral(u"12345"));
}

// The field is two lines high inside the theme's padding: no scroll bar until a third line.
TEST_F(DialogsTest, ReasonFieldIsTwoLinesHighInsideTheThemesPadding) {
    ASSERT_TRUE(loadAppFonts(dataDir()));
    for (const ZuvoTheme& theme : {ZuvoTheme::light(), ZuvoTheme::dark()}) {
        // Set before the dialog is opened, so that it is built and measured under the theme of
        // this pass.
        window->setFont(theme.text.bodyMedium);
        window->setStyleSheet(theme.styleSheet);
        auto outcome = reason(false);
        QDialog* dialog = openDialog(window.get());
        ASSERT_NE(dialog, nullptr);
        auto* field = dialog->findChild<QPlainTextEdit*>();
        QScrollBar* bar = field->verticalScrollBar();
        // The field may reach its final height only after some events, so this runs them and then
        // checks for room for two lines: a line spacing of 20 pixels asks for a viewport of at
        // least 40.
        const auto settled = [&] {
            QApplication::processEvents();
            return field->viewport()->height() >= 2 * field->fontMetrics().lineSpacing();
        };
        EXPECT_TRUE(waitUntil(settled));
        EXPECT_FALSE(bar->isVisible()) << "empty";
        type(field, QStringLiteral(u"سطر"));
        QTest::keyClick(field, Qt::Key_Return);
        type(field, QStringLiteral(u"سطر"));
        // A scroll bar that wrongly came would need events to show, so they run before its absence
        // is checked.
        QApplication::processEvents();
        EXPECT_FALSE(bar->isVisible()) << "two lines";
        QTest::keyClick(field, Qt::Key_Return);
        type(field, QStringLiteral(u"سطر"));
        EXPECT_TRUE(waitUntil([&] { return bar->isVisible(); })) << "a third line scrolls";
        click(buttonWithText(dialog, kBack));
        ASSERT_TRUE(finishes(outcome));
    }
    window->setStyleSheet({});
    window->setFont({});
}

} // namespace
} // namespace zuvo
