#pragma once

#include <qcoro/qcorotask.h>

#include <QtCore/QDate>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QDialog>

#include <memory>
#include <optional>

class QCalendarWidget;
class QLabel;
class QPushButton;

namespace kit {
class Clock;
}

namespace zuvo {

// A period of whole days, both ends included.
struct DateRange {
    QDate first;
    QDate last;

    bool operator==(const DateRange&) const = default;
};

struct DateRangeRequest {
    QDate first; // the earliest day that can be chosen
    QDate last;  // the latest day that can be chosen
    // Shown as chosen when the dialog opens (cut to [first, last]); none: nothing is chosen.
    std::optional<DateRange> initial;
};

// Choosing a period on an Arabic, right-to-left calendar (ar_EG month and day names, its week)
// limited to the request's days, today (from the clock) underlined. The first day picked starts
// the period, the next one ends it (an earlier one starts it again, the same one makes it a
// single day); a third starts afresh. "حفظ" ("dateRangeSave") takes the period once its first
// day is picked (a lone day is a period of one day); "إلغاء" and Escape give nothing. A click or
// Enter on a day picks it; the calendar is "dateRangeCalendar", the chosen period reads on
// "dateRangeText".
class DateRangeDialog : public QDialog {
    Q_OBJECT

public:
    DateRangeDialog(DateRangeRequest request, const kit::Clock& clock, QWidget* parent = nullptr);

    // What is chosen now; absent until a first day is picked.
    std::optional<DateRange> range() const;
    QCalendarWidget* calendar() const { return calendar_; }

private:
    void pick(QDate day);
    void mark();

    DateRangeRequest request_;
    QDate today_;
    QDate start_;
    QDate end_;
    QCalendarWidget* calendar_;
    QLabel* text_;
    QPushButton* save_;
    // When a day was last clicked and activated, to tell a double click from two picks.
    QElapsedTimer clicked_;
    QDate clickedDay_;
    QElapsedTimer activated_;
    QDate activatedDay_;
};

// Opens the dialog above context's window; the chosen period, or absent when it was cancelled
// (or context went away meanwhile).
QCoro::Task<std::optional<DateRange>>
pickDateRange(QWidget* context, std::shared_ptr<kit::Clock> clock, DateRangeRequest request);

} // namespace zuvo
