/*
 * Answers date and time picks from scripted lists without showing a dialog.
 */
#include "kit/platform/date_time_picker.h"

namespace kit {

QCoro::Task<std::optional<QDate>> FakeDateTimePicker::pickDate(QWidget*, DatePickRequest request) {
    dateRequests.append(request);
    if (onPick)
        onPick();
    // Taken after onPick has run, so an answer scripted inside that callback still counts for this
    // pick.
    co_return dates_.isEmpty() ? std::nullopt : dates_.takeFirst();
}

QCoro::Task<std::optional<QTime>> FakeDateTimePicker::pickTime(QWidget*, QTime initial) {
    timeRequests.append(initial);
    if (onPick)
        onPick();
    co_return times_.isEmpty() ? std::nullopt : times_.takeFirst();
}

} // namespace kit
