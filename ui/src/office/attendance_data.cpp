/*
 * Supplies the attendance tabs with their data and does the date arithmetic for the range chips.
 * Four provider families load the summary, the punch logs, the devices and the shifts from the
 * facility's attendance repository, with the facility id as the key or a part of it. Date ranges
 * travel as texts written by ymd, which is why the marks are worked out by reading those texts
 * back.
 */
#include "ui/src/office/attendance_data.h"

#include "core/src/providers_office.h"

namespace zuvo::attendance_screen {

using namespace Qt::Literals::StringLiterals;

// QString::number writes ASCII digits whatever the locale. The two-digit padding matters to
// marksOf, which looks for "-01" and parses yyyy-MM-dd.
QString ymd(const QDate& date) {
    return QString::number(date.year()) + u'-' +
           QString::number(date.month()).rightJustified(2, u'0') + u'-' +
           QString::number(date.day()).rightJustified(2, u'0');
}

namespace {

// The loads take their values, never a reference: a coroutine outlives its caller's frame.
// Thousands of daily rows or punches: read off the UI thread in the step that decodes them.
// A long answer's first rows show while the rest arrives (kit::early).
QCoro::Task<AttendanceSummary> loadSummary(std::shared_ptr<AttendanceRepository> attendance,
                                           RangeKey key,
                                           std::function<void(AttendanceSummary)> first) {
    co_return co_await attendance->summaryRecord(key.from, key.to, std::move(first));
}

QCoro::Task<QList<Punch>> loadLogs(std::shared_ptr<AttendanceRepository> attendance, LogsKey key,
                                   std::function<void(QList<Punch>)> first) {
    co_return co_await attendance->logRecords(key.from, key.to, key.unmatched, std::move(first));
}

QCoro::Task<QList<PunchDevice>> loadDevices(std::shared_ptr<AttendanceRepository> attendance) {
    const std::vector<Json> rows = co_await attendance->devices();
    co_return punchDevicesOf(rows);
}

QCoro::Task<QList<WorkShift>> loadShifts(std::shared_ptr<AttendanceRepository> attendance) {
    const std::vector<Json> rows = co_await attendance->shifts();
    co_return workShiftsOf(rows);
}

} // namespace

// The dates belong to the key, so each range is an entry of its own. Watching the repository, not
// just reading it, ties the entry to it.
const kit::AsyncProviderFamily<AttendanceSummary, RangeKey> summaryProvider{
    [](kit::Ref& ref, const RangeKey& key) {
        return loadSummary(ref.watch(attendanceRepositoryProvider(key.id)), key,
                           kit::early<AttendanceSummary>(ref));
    }};

const kit::AsyncProviderFamily<QList<Punch>, LogsKey> logsProvider{
    [](kit::Ref& ref, const LogsKey& key) {
        return loadLogs(ref.watch(attendanceRepositoryProvider(key.id)), key,
                        kit::early<QList<Punch>>(ref));
    }};

const kit::AsyncProviderFamily<QList<PunchDevice>, qint64> devicesProvider{
    [](kit::Ref& ref, const qint64& id) {
        return loadDevices(ref.watch(attendanceRepositoryProvider(id)));
    }};

const kit::AsyncProviderFamily<QList<WorkShift>, qint64> shiftsProvider{
    [](kit::Ref& ref, const qint64& id) {
        return loadShifts(ref.watch(attendanceRepositoryProvider(id)));
    }};

Range rangeOf(int days, const QDate& today) {
    // Today counts as one of the days, hence 1 - days: for 7 on 2025-03-07 it goes back 6 days, to
    // 2025-03-01.
    const QDate from = days == 0 ? QDate(today.year(), today.month(), 1) : today.addDays(1 - days);
    return {ymd(from), ymd(today)};
}

RangeMarks marksOf(const Range& range, const QDate& today) {
    RangeMarks marks;
    marks.today = range.from == range.to;
    const QDate from = QDate::fromString(range.from, u"yyyy-MM-dd"_s);
    const QDate to = QDate::fromString(range.to, u"yyyy-MM-dd"_s);
    // Six days between the ends make seven days with both included. A text that does not parse
    // leaves the mark off.
    marks.week = !marks.today && from.isValid() && to.isValid() && from.daysTo(to) == 6;
    // Marks can overlap: 2025-03-01 to 2025-03-07, seen on the 7th, is marked as week and month,
    // and on the 1st today's range is marked as month too.
    marks.month = range.from.endsWith(u"-01") && range.to == ymd(today);
    return marks;
}

} // namespace zuvo::attendance_screen
