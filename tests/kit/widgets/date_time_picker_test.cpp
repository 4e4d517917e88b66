/*
 * Drives the dialog-based date and time picker through real widgets, then checks the scripted fake
 * that stands in for it. In the dialog tests a pick call returns a pending task, openDialog finds
 * the dialog under the window, the test changes the calendar or time editor, and only then does
 * runTask collect the answer. Leaving the dialog, or losing its window, has to complete the task
 * with no value. The window and picker belong to the fixture, so each test starts with fresh ones.
 */
#include "kit/platform/date_time_picker.h"
#include "kit/widgets/date_time_dialogs.h"

#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QLibraryInfo>
#include <QtCore/QTranslator>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QDialog>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTimeEdit>

#include <memory>

namespace kit {
namespace {

using zuvo::test::click;
using zuvo::test::openDialog;
using zuvo::test::runTask;

// A window to open the dialogs above, with the toolkit's Arabic texts installed.
class DialogPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed load is tolerated: the translator stays empty, nothing is installed, and the
        // date test skips its check of the translated button text.
        if (translator.load(QLocale(QLocale::Arabic, QLocale::Egypt), QStringLiteral("qtbase"),
                            QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&translator);
        window->resize(600, 500);
        window->show();
    }
    void TearDown() override { QCoreApplication::removeTranslator(&translator); }

    // Gives null both when the dialog has no button box and when the box lacks that button.
    QPushButton* button(QDialog* dialog, QDialogButtonBox::StandardButton which) {
        auto* box = dialog->findChild<QDialogButtonBox*>();
        return box ? box->button(which) : nullptr;
    }

    QTranslator translator;
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    DialogDateTimePicker picker;
};

TEST_F(DialogPickerTest, DatePickerLimitsTheDaysAndGivesThePickedOne) {
    // The initial day, 20 January, lies between the first and last days, so the calendar must open
    // on it unchanged.
    const DatePickRequest request{QDate(2026, 1, 1), QDate(2026, 3, 2), QDate(2026, 1, 20)};
    auto task = picker.pickDate(window.get(), request);
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(dialog->locale().language(), QLocale::Arabic);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    auto* calendar = dialog->findChild<QCalendarWidget*>(
        QString::fromLatin1(DialogDateTimePicker::calendarName));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), request.first);
    EXPECT_EQ(calendar->maximumDate(), request.last);
    EXPECT_EQ(calendar->selectedDate(), request.initial);
    // The toolkit's own texts, in Arabic when its translation is installed.
    QPushButton* ok = button(dialog, QDialogButtonBox::Ok);
    ASSERT_NE(ok, nullptr);
    if (!translator.isEmpty()) {
        EXPECT_NE(ok->text().remove(u'&'), QStringLiteral("OK"));
    }

    calendar->setSelectedDate(QDate(2026, 5, 1)); // beyond the last day: stays in range
    EXPECT_EQ(calendar->selectedDate(), request.last);
    calendar->setSelectedDate(QDate(2026, 2, 14));
    ASSERT_TRUE(click(ok));
    EXPECT_EQ(runTask(std::move(task)), QDate(2026, 2, 14));
}

TEST_F(DialogPickerTest, DatePickerOpensInsideTheRangeAndCancels) {
    // The initial day, 1 December 2025, comes before the first allowed day, so the calendar must
    // open on 10 January 2026 instead.
    const DatePickRequest before{QDate(2026, 1, 10), QDate(2026, 1, 31), QDate(2025, 12, 1)};
    auto task = picker.pickDate(window.get(), before);
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    auto* calendar = dialog->findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), before.first);
    ASSERT_TRUE(click(button(dialog, QDialogButtonBox::Cancel)));
    EXPECT_EQ(runTask(std::move(task)), std::nullopt);
}

TEST_F(DialogPickerTest, TimePickerStartsAtTheTimeAndDropsTheSeconds) {
    auto task = picker.pickTime(window.get(), QTime(20, 45, 31));
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
    auto* edit =
        dialog->findChild<QTimeEdit*>(QString::fromLatin1(DialogDateTimePicker::timeEditName));
    ASSERT_NE(edit, nullptr);
    // QTime equality covers seconds and milliseconds, so 20:45:31 passes only once it has been cut
    // to 20:45:00.
    EXPECT_EQ(edit->time(), QTime(20, 45));
    // Seconds set in the editor itself must be dropped from the answer too: 8:05:59 comes back as
    // 8:05:00.
    edit->setTime(QTime(8, 5, 59));
    ASSERT_TRUE(click(button(dialog, QDialogButtonBox::Ok)));
    EXPECT_EQ(runTask(std::move(task)), QTime(8, 5));
}

TEST_F(DialogPickerTest, APickerWhoseWindowGoesAwayGivesNothing) {
    auto dateTask =
        picker.pickDate(window.get(), {QDate(2026, 1, 1), QDate(2026, 2, 1), QDate(2026, 1, 1)});
    ASSERT_NE(openDialog(window.get()), nullptr);
    // Destroys the parent while the pick is still pending. The task must finish with no value
    // instead of waiting for a dialog that can no longer answer.
    window.reset();
    EXPECT_EQ(runTask(std::move(dateTask)), std::nullopt);

    // The first window is gone, so the time picker needs a new one to open over.
    window = std::make_unique<QWidget>();
    window->show();
    auto timeTask = picker.pickTime(window.get(), QTime(9, 0));
    QDialog* dialog = openDialog(window.get());
    ASSERT_NE(dialog, nullptr);
    dialog->reject(); // Escape or the window's close button
    EXPECT_EQ(runTask(std::move(timeTask)), std::nullopt);
}

TEST(FakeDateTimePicker, AnswersAsScriptedAndRecordsTheRequests) {
    // Date and time answers are scripted separately, and each call uses up the next answer of its
    // own kind. A scripted nullopt is a cancel in its own right and takes a turn.
    FakeDateTimePicker picker;
    picker.scriptDate(QDate(2026, 1, 1));
    picker.scriptDate(std::nullopt);
    picker.scriptTime(QTime(8, 0));
    const DatePickRequest request{QDate(2025, 12, 1), QDate(2026, 1, 30), QDate(2025, 12, 1)};
    EXPECT_EQ(runTask(picker.pickDate(nullptr, request)), QDate(2026, 1, 1));
    EXPECT_EQ(runTask(picker.pickDate(nullptr, request)), std::nullopt);
    EXPECT_EQ(runTask(picker.pickDate(nullptr, request)), std::nullopt); // none left: cancels
    EXPECT_EQ(runTask(picker.pickTime(nullptr, QTime(11, 30))), QTime(8, 0));
    EXPECT_EQ(runTask(picker.pickTime(nullptr, QTime(12, 0))), std::nullopt);
    // The call that found no scripted answer is recorded as well, hence three requests for two
    // answers.
    ASSERT_EQ(picker.dateRequests.size(), 3);
    EXPECT_EQ(picker.dateRequests[0].last, QDate(2026, 1, 30));
    EXPECT_EQ(picker.timeRequests, (QList<QTime>{QTime(11, 30), QTime(12, 0)}));
}

} // namespace
} // namespace kit
