#pragma once

#include "kit/platform/date_time_picker.h"

#include <memory>

namespace kit {

// The date and time pickers as window-modal dialogs: a calendar (QCalendarWidget) limited to the
// request's days, and a time field (QTimeEdit) of hours and minutes. Both are Arabic and right
// to left, with the toolkit's own Arabic button texts. Closing the window or Escape cancels; the
// calendar's double click or Enter picks the day at once.
class DialogDateTimePicker final : public DateTimePicker {
public:
    QCoro::Task<std::optional<QDate>> pickDate(QWidget* parent, DatePickRequest request) override;
    QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial) override;

    // Object names of the controls, for tests and styling.
    static inline const char* calendarName = "datePickerCalendar";
    static inline const char* timeEditName = "timePickerEdit";
};

std::shared_ptr<DateTimePicker> systemDateTimePicker();

} // namespace kit
