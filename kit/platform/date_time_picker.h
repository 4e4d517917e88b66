#pragma once

#include <QCoro/QCoroTask>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QTime>

#include <functional>
#include <optional>

class QWidget;

namespace kit {

struct DatePickRequest {
    QDate first; // the first day that can be picked
    QDate last;  // the last day that can be picked
    QDate initial;
};

// The toolkit's modal date and time pickers. Each gives absent when the user cancels.
class DateTimePicker {
public:
    virtual ~DateTimePicker() = default;
    // The calendar opens at the initial day, moved into [first, last] when it lies outside.
    // parent is the window the dialog opens above (may be null).
    virtual QCoro::Task<std::optional<QDate>> pickDate(QWidget* parent,
                                                       DatePickRequest request) = 0;
    // Hour and minute; the seconds of what it gives are zero.
    virtual QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial) = 0;
};

// Test double: each pick takes the next scripted answer of its kind (absent: the user cancels;
// none scripted: cancels too) and records what it was asked.
class FakeDateTimePicker final : public DateTimePicker {
public:
    void scriptDate(std::optional<QDate> answer) { dates_.append(answer); }
    void scriptTime(std::optional<QTime> answer) { times_.append(answer); }

    QCoro::Task<std::optional<QDate>> pickDate(QWidget* parent, DatePickRequest request) override;
    QCoro::Task<std::optional<QTime>> pickTime(QWidget* parent, QTime initial) override;

    QList<DatePickRequest> dateRequests;
    QList<QTime> timeRequests;
    // Runs as a pick is asked, before it answers (to close the asking screen meanwhile).
    std::function<void()> onPick;

private:
    QList<std::optional<QDate>> dates_;
    QList<std::optional<QTime>> times_;
};

} // namespace kit
