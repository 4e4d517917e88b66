/*
 * Checks a modal dialog that shows a secret once and stays open until its own button is pressed or
 * the window under it goes. Each test starts the dialog through show(), which runs a coroutine on
 * the fixture's window and returns an outcome that completes when the dialog ends. Meanwhile the
 * fixture replaces Qt's process-wide message handler, so messages logged during the test body are
 * kept and searched for the secret when the fixture is destroyed.
 */
#include "ui/src/common/secret_once_dialog.h"

#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/shown_window.h"
#include "tests/ui/common/common_helpers.h"

#include <gtest/gtest.h>

#include <QtGui/QClipboard>
#include <QtGui/QFontInfo>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QLabel>

#include <memory>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

const QString kSecret = u"zk_live_9f8e7d6c5b4a3210"_s;

// A Qt message handler is a plain function and can hold no fixture, so this pointer leads it to
// the running test's list. It is null between tests.
QStringList* logged = nullptr;
void record(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (logged)
        logged->append(message);
}

class SecretOnceDialogTest : public ShownWindowTest {
protected:
    // The list is set before the handler is installed, so the first message already has a place to
    // go.
    SecretOnceDialogTest() {
        logged = &messages;
        previous = qInstallMessageHandler(record);
    }
    // The handler goes back before the pointer is cleared, and both happen before the list is
    // destroyed. Searching here also covers a test that an ASSERT ended early.
    ~SecretOnceDialogTest() override {
        qInstallMessageHandler(previous);
        logged = nullptr;
        for (const QString& m : messages)
            EXPECT_FALSE(m.contains(kSecret)) << "the secret is never logged";
    }

    Outcome<bool> show() {
        // The lambda captures nothing and takes the window as a parameter: the lambda object dies
        // with this statement, while parameters live on in the suspended coroutine.
        return collect(
            [](QWidget* context) -> QCoro::Task<bool> {
                co_await showSecretOnce(context, u"مفتاح API الجديد"_s, kSecret);
                co_return true;
            }(window.get()),
            &keeper);
    }

    QObject keeper; // outlives the window, which a test closes
    QStringList messages;
    QtMessageHandler previous = nullptr;
};

TEST_F(SecretOnceDialogTest, ShowsTheSecretAsSelectableLeftToRightMonospaceText) {
    auto outcome = show();
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_TRUE(findByText<QLabel>(dialog, u"مفتاح API الجديد"_s));
    EXPECT_TRUE(findByText<QLabel>(dialog, u"انسخه واحفظه الآن. لن يظهر مرة أخرى."_s));
    auto* secret = dialog->findChild<QLabel*>(u"secretText"_s);
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(secret->text(), kSecret) << "exactly the secret, nothing around it";
    EXPECT_EQ(secret->layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(secret->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(secret->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    // QFontInfo describes the font really in use, where QFont would only repeat what was asked
    // for.
    EXPECT_TRUE(QFontInfo(secret->font()).fixedPitch());
    ASSERT_TRUE(click(dialog->findChild<QPushButton*>(u"secretDone"_s)));
    EXPECT_TRUE(finishes(outcome));
}

TEST_F(SecretOnceDialogTest, CopyingKeepsItOpenAndOnlyItsOwnButtonClosesIt) {
    auto outcome = show();
    // QPointer turns null when the dialog is deleted, which the checks below rely on.
    QPointer<QDialog> dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    // Emptied first, so text left by something else cannot pass for a copy.
    QGuiApplication::clipboard()->clear();
    auto* copy = dialog->findChild<QPushButton*>(u"secretCopy"_s);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text(), u"نسخ"_s);
    for (int press = 0; press < 2; ++press) {
        ASSERT_TRUE(click(copy));
        EXPECT_EQ(QGuiApplication::clipboard()->text(), kSecret);
        EXPECT_EQ(shownMessage(dialog), u"نُسخ."_s);
        EXPECT_TRUE(dialog->isVisible());
    }

    // Escape, the window's close and a cancel leave it where it is.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    dialog->reject();
    // Pending events run before the checks, so a close that was only queued would show.
    ASSERT_TRUE(eventsSettled());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(outcome.done());

    auto* done = dialog->findChild<QPushButton*>(u"secretDone"_s);
    EXPECT_EQ(done->text(), u"حفظته"_s);
    ASSERT_TRUE(click(done));
    EXPECT_TRUE(finishes(outcome));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog; })) << "the dialog and its secret go";
}

TEST_F(SecretOnceDialogTest, EndsWhenTheWindowUnderItGoes) {
    auto outcome = show();
    ASSERT_NE(openDialog(window.get()), nullptr);
    // The outcome can still arrive because keeper is not part of the window.
    window.reset();
    EXPECT_TRUE(finishes(outcome));
}

} // namespace
} // namespace zuvo
