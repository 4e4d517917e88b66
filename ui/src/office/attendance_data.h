#pragma once

#include "core/src/json/json.h"
#include "core/src/models/attendance_records.h"
#include "kit/state/async_provider.h"

#include <QtCore/QDate>
#include <QtCore/QString>

// What the attendance screen and its tabs load, each family dropped when no tab watches it.
namespace zuvo::attendance_screen {

// A local date as year-MM-DD, the year not padded: the 7th of March 2025 is 2025-03-07.
QString ymd(const QDate& date);

struct RangeKey {
    QString from;
    qint64 id = 0;
    QString to;
    bool operator==(const RangeKey&) const = default;
};

struct LogsKey {
    QString from;
    qint64 id = 0;
    QString to;
    bool unmatched = false;
    bool operator==(const LogsKey&) const = default;
};

extern const kit::AsyncProviderFamily<AttendanceSummary, RangeKey> summaryProvider;
extern const kit::AsyncProviderFamily<QList<Punch>, LogsKey> logsProvider;
extern const kit::AsyncProviderFamily<QList<PunchDevice>, qint64> devicesProvider;
extern const kit::AsyncProviderFamily<QList<WorkShift>, qint64> shiftsProvider;

// The range of _setRange(days) on today: 0 the month so far, 1 today alone, 7 the week to today.
struct Range {
    QString from;
    QString to;
    bool operator==(const Range&) const = default;
};
Range rangeOf(int days, const QDate& today);

// Which chips are marked for a range, worked out from its texts.
struct RangeMarks {
    bool today = false;
    bool week = false;
    bool month = false;
    bool operator==(const RangeMarks&) const = default;
};
RangeMarks marksOf(const Range& range, const QDate& today);

} // namespace zuvo::attendance_screen
