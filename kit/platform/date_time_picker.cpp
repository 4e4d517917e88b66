#include "kit/platform/date_time_picker.h"

namespace kit {

QCoro::Task<std::optional<QDate>> FakeDateTimePicker::pickDate(QWidget*, DatePickRequest request) {
    dateRequests.append(request);
    if (onPick)
        onPick();
    co_return m_dates.isEmpty() ? std::nullopt : m_dates.takeFirst();
}

QCoro::Task<std::optional<QTime>> FakeDateTimePicker::pickTime(QWidget*, QTime initial) {
    timeRequests.append(initial);
    if (onPick)
        onPick();
    co_return m_times.isEmpty() ? std::nullopt : m_times.takeFirst();
}

} // namespace kit
