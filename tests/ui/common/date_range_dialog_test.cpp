/*
 * Drives the date range dialog by keyboard and mouse and checks the period it holds, its text, the
 * marks on the calendar and what the caller receives. Most tests build the dialog through open()
 * and read range() after each pick; the last one goes through pickDateRange(), whose outcome
 * arrives once the dialog is left. A first pick is already a one-day period that a later day can
 * extend, and a pick after a complete period starts a new one. Today comes from a fake clock, so
 * the expected dates do not move.
 */
#include "tests/support/widgets/shown_window.h"
#include "ui/src/common/date_range_dialog.h"

#include "kit/platform/clock.h"
#include "tests/ui/common/common_helpers.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QStyleHints>
#include <QtGui/QTextCharFormat>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTableView>
#include <QtWidgets/QToolButton>

#include <memory>
#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

const QDate kToday(2026, 3, 17);

class DateRangeDialogTest : public ShownWindowTest {
protected:
    DateRangeDialogTest()
        : clock(std::make_shared<kit::FakeClock>(QDateTime(kToday, QTime(15, 30)))) {}

    // The period of the branch accounts: 1 January 2024 to today, this month preselected.
    static DateRangeRequest request(std::optional<DateRange> initial = std::nullopt) {
        // Without an argument nothing is preselected and range() starts empty.
        return {.first = QDate(2024, 1, 1), .last = kToday, .initial = initial};
    }

    // The caller owns the dialog although window is its parent, so it must be destroyed before
    // window, which would otherwise delete it too.
    std::unique_ptr<DateRangeDialog> open(DateRangeRequest r) {
        auto dialog = std::make_unique<DateRangeDialog>(r, *clock, window.get());
        dialog->show();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    // QCalendarWidget has no accessor for its day grid, so the inner table is found by type; key
    // presses go to it and clicks to its viewport.
    static QTableView* days(DateRangeDialog* dialog) {
        return dialog->calendar()->findChild<QTableView*>();
    }

    // Moves to the day and presses Enter, as the keyboard picks a day.
    static void pickByKey(DateRangeDialog* dialog, QDate day) {
        dialog->calendar()->setSelectedDate(day);
        QTest::keyClick(days(dialog), Qt::Key_Return);
    }

    static QString textOf(DateRangeDialog* dialog) {
        return dialog->findChild<QLabel*>(u"dateRangeText"_s)->text();
    }

    // Kept by the fixture so that it outlives the dialogs from open(), which are handed the clock
    // object and not the shared pointer.
    std::shared_ptr<kit::FakeClock> clock;
};

TEST_F(DateRangeDialogTest, IsAnArabicRightToLeftCalendarWithinItsLimits) {
    auto dialog = open(request());
    QCalendarWidget* calendar = dialog->calendar();
    EXPECT_EQ(dialog->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(calendar->locale().language(), QLocale::Arabic);
    EXPECT_EQ(calendar->locale().territory(), QLocale::Egypt);
    EXPECT_EQ(calendar->minimumDate(), QDate(2024, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), kToday);
    // Compared with the locale's own answer, so the test holds whichever weekday the locale data
    // names.
    EXPECT_EQ(calendar->firstDayOfWeek(),
              QLocale(QLocale::Arabic, QLocale::Egypt).firstDayOfWeek());
    // This is the object name Qt gives its month button; the null check stops the test if it
    // cannot be found.
    auto* month = calendar->findChild<QToolButton*>(u"qt_calendar_monthbutton"_s);
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->text(), u"مارس"_s) << "opens on today's month, named in Arabic";
    EXPECT_EQ(calendar->locale().dayName(Qt::Friday), u"الجمعة"_s);
    EXPECT_TRUE(calendar->dateTextFormat(kToday).fontUnderline()) << "today from the clock";
    EXPECT_EQ(dialog->range(), std::nullopt);
    EXPECT_EQ(textOf(dialog.get()), u"اختر أول يوم في الفترة"_s);
    EXPECT_FALSE(dialog->findChild<QPushButton*>(u"dateRangeSave"_s)->isEnabled());
}

TEST_F(DateRangeDialogTest, TwoPicksMakeThePeriod) {
    struct Case {
        const char* name;
        std::vector<QDate> picks;
        std::optional<DateRange> expected;
    };
    const QDate d5(2026, 3, 5), d8(2026, 3, 8), d12(2026, 3, 12);
    // With 12 then 5, the second day is earlier and becomes the new first day. With 5, 12, 8, the
    // period is complete after 12, so 8 begins another one instead of shortening it.
    const std::vector<Case> cases = {
        {"one day", {d12}, DateRange{d12, d12}},
        {"first then last", {d5, d12}, DateRange{d5, d12}},
        {"the same day twice", {d5, d5}, DateRange{d5, d5}},
        {"an earlier second day starts again", {d12, d5}, DateRange{d5, d5}},
        {"a third day starts afresh", {d5, d12, d8}, DateRange{d8, d8}},
        {"across years",
         {QDate(2024, 12, 30), QDate(2025, 1, 2)},
         DateRange{QDate(2024, 12, 30), QDate(2025, 1, 2)}},
        {"the limits themselves",
         {QDate(2024, 1, 1), kToday},
         DateRange{QDate(2024, 1, 1), kToday}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = open(request());
        for (const QDate& day : c.picks)
            pickByKey(dialog.get(), day);
        EXPECT_EQ(dialog->range(), c.expected);
        // Each case here ends with a period, so Save must be enabled, even after a single pick.
        EXPECT_EQ(dialog->findChild<QPushButton*>(u"dateRangeSave"_s)->isEnabled(),
                  c.expected.has_value());
    }
}

TEST_F(DateRangeDialogTest, ThePeriodReadsAndShowsOnTheCalendar) {
    auto dialog = open(request());
    pickByKey(dialog.get(), QDate(2026, 3, 3));
    EXPECT_EQ(textOf(dialog.get()), u"من الثلاثاء ٣ مارس، اختر آخر يوم"_s);
    pickByKey(dialog.get(), QDate(2026, 3, 6));
    EXPECT_EQ(textOf(dialog.get()), u"من الثلاثاء ٣ مارس إلى الجمعة ٦ مارس"_s);
    QCalendarWidget* calendar = dialog->calendar();
    // Both end days carry the palette's highlight colour. Of a day between them only a solid fill
    // is required, and the day after the period must have none.
    const QColor ends = calendar->dateTextFormat(QDate(2026, 3, 3)).background().color();
    EXPECT_EQ(ends, dialog->palette().color(QPalette::Highlight));
    EXPECT_EQ(calendar->dateTextFormat(QDate(2026, 3, 6)).background().color(), ends);
    EXPECT_EQ(calendar->dateTextFormat(QDate(2026, 3, 4)).background().style(), Qt::SolidPattern);
    EXPECT_EQ(calendar->dateTextFormat(QDate(2026, 3, 7)).background().style(), Qt::NoBrush);
    // A new first day takes the old marks away.
    pickByKey(dialog.get(), QDate(2026, 3, 10));
    EXPECT_EQ(calendar->dateTextFormat(QDate(2026, 3, 4)).background().style(), Qt::NoBrush);
    // Today's underline is part of the same date format as the marks, so clearing them must leave
    // it in place.
    EXPECT_TRUE(calendar->dateTextFormat(kToday).fontUnderline());
}

TEST_F(DateRangeDialogTest, AClickPicksADayAndADoubleClickPicksItOnce) {
    auto dialog = open(request());
    QTableView* view = days(dialog.get());
    const auto cell = [&](QDate day) {
        // Makes the day's cell current, so that its centre can be read in viewport coordinates.
        // This must not count as a pick: finding the 9th would then complete the period, and the
        // click on it would start a new one.
        dialog->calendar()->setSelectedDate(day);
        return view->visualRect(view->currentIndex()).center();
    };
    const QPoint fifth = cell(QDate(2026, 3, 5));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, fifth);
    EXPECT_EQ(dialog->range(), (DateRange{QDate(2026, 3, 5), QDate(2026, 3, 5)}));
    const QPoint ninth = cell(QDate(2026, 3, 9));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, ninth);
    EXPECT_EQ(dialog->range(), (DateRange{QDate(2026, 3, 5), QDate(2026, 3, 9)}));

    // A double click on a day, even after a first day: a period of that day alone, complete, so
    // that the next click starts afresh.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(QDate(2026, 3, 1)));
    // A double click reaches the calendar as a click and then a double click.
    const QPoint second = cell(QDate(2026, 3, 2));
    // The 1st is the open first day, so this click makes 1 to 2 March; the double click must then
    // turn that into the 2nd alone.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(dialog->range(), (DateRange{QDate(2026, 3, 2), QDate(2026, 3, 2)}));
    // The next click comes after the double-click interval, as a new click does.
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // Real time is measured here, because the fake clock has no effect on Qt's double-click
    // interval.
    QElapsedTimer sinceDoubleClick;
    sinceDoubleClick.start();
    ASSERT_TRUE(waitUntil([&] { return sinceDoubleClick.elapsed() > interval; }));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell(QDate(2026, 3, 11)));
    // Had the double click left its period open, this would be 2 to 11 March. The text below then
    // shows that the 11th is itself still open, which range() alone cannot tell.
    EXPECT_EQ(dialog->range(), (DateRange{QDate(2026, 3, 11), QDate(2026, 3, 11)}));
    EXPECT_EQ(textOf(dialog.get()), u"من الأربعاء ١١ مارس، اختر آخر يوم"_s);
}

TEST_F(DateRangeDialogTest, APreselectedPeriodIsCutToTheLimits) {
    struct Case {
        const char* name;
        std::optional<DateRange> initial;
        std::optional<DateRange> shown;
    };
    // Each end is cut separately: 20 December 2023 to 5 January 2024 becomes 1 to 5 January. A
    // period with no day inside the limits is dropped, not moved to the nearest limit.
    const std::vector<Case> cases = {
        {"this month", DateRange{QDate(2026, 3, 1), kToday}, DateRange{QDate(2026, 3, 1), kToday}},
        {"starting before the first day", DateRange{QDate(2023, 12, 20), QDate(2024, 1, 5)},
         DateRange{QDate(2024, 1, 1), QDate(2024, 1, 5)}},
        {"ending after the last day", DateRange{QDate(2026, 3, 10), QDate(2026, 4, 2)},
         DateRange{QDate(2026, 3, 10), kToday}},
        {"wholly outside", DateRange{QDate(2023, 1, 1), QDate(2023, 2, 1)}, std::nullopt},
        {"none", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dialog = open(request(c.initial));
        EXPECT_EQ(dialog->range(), c.shown);
        if (c.shown) {
            EXPECT_EQ(dialog->calendar()->selectedDate(), c.shown->first)
                << "opens on the period's first day";
        }
    }
}

TEST_F(DateRangeDialogTest, SavingGivesThePeriodAndCancellingNothing) {
    struct Case {
        const char* name;
        std::function<void(QDialog*)> leave;
        std::optional<DateRange> expected;
    };
    const DateRange chosen{QDate(2025, 2, 3), QDate(2025, 2, 28)};
    const std::vector<Case> cases = {
        {"save", [](QDialog* d) { click(d->findChild<QPushButton*>(u"dateRangeSave"_s)); }, chosen},
        {"cancel", [](QDialog* d) { click(d->findChild<QPushButton*>(u"dateRangeCancel"_s)); },
         std::nullopt},
        {"escape", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The picker is started without blocking, so the test can work the dialog while the
        // outcome is pending.
        auto outcome =
            collect(pickDateRange(window.get(), clock,
                                  {.first = QDate(2021, 1, 1), .last = kToday.addDays(365)}),
                    window.get());
        auto* dialog = qobject_cast<DateRangeDialog*>(openDialog(window.get()));
        ASSERT_NE(dialog, nullptr);
        // 365 days after 17 March 2026 is 17 March 2027, as no 29 February lies between. The upper
        // limit follows the request and may pass the clock's today.
        EXPECT_EQ(dialog->calendar()->maximumDate(), QDate(2027, 3, 17));
        // A whole period is picked in every case, so the empty result of cancel and Escape shows
        // that the picks are discarded.
        pickByKey(dialog, chosen.first);
        pickByKey(dialog, chosen.last);
        c.leave(dialog);
        ASSERT_TRUE(finishes(outcome));
        EXPECT_EQ(outcome.get(), c.expected);
    }
}

} // namespace
} // namespace zuvo
