#pragma once

#include "core/src/json/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <vector>

// The attendance answers, read leniently: what the summary, the punch log, the devices and the
// shifts show, a new device's connection data and a punch file's counts.
namespace zuvo {

// A figure of the summary: the value's text form, trimmed, read as an integer, else as a
// decimal, else 0 (absent included).
double attendanceNumber(const Json* value);

// One employee's totals over the period.
struct EmployeeAttendance {
    QString name; // "" when absent
    double presentDays = 0;
    double absentDays = 0;
    double lateMinutes = 0;
    double overtimeMinutes = 0;
    double workedHours = 0;
    std::optional<QString> biometricCode; // the text form when present
    bool operator==(const EmployeeAttendance&) const = default;
};

enum class DayStatus { present, late, incomplete, absent, other };

// One employee on one day.
struct AttendanceDay {
    QString name;                   // "" when absent
    QString date;                   // as sent; "" when absent
    std::optional<QString> firstIn; // as sent; absent shows "—"
    std::optional<QString> lastOut;
    DayStatus status = DayStatus::other;
    QString statusText; // the wire text, shown for another status
    bool operator==(const AttendanceDay&) const = default;
};

struct AttendanceSummary {
    QList<EmployeeAttendance> employees; // `employees`; a missing list or a non-map entry: none
    QList<AttendanceDay> daily;          // `daily`, the same
    bool operator==(const AttendanceSummary&) const = default;

    // data: the summary's data map.
    static AttendanceSummary fromJson(const Json& data);
};

enum class PunchSource { app, manual, biometricAdms, biometricAgent, csv, other };

// One punch of the log.
struct Punch {
    std::optional<qint64> id;          // lenient; without it the punch cannot be bound or deleted
    bool out = false;                  // `direction` "out"; anything else is a punch in
    bool bound = false;                // `member_id` present and not null
    std::optional<QString> memberName; // the text form when present
    std::optional<QString> biometricCode; // the text form when present
    // In local time, whatever zone the text states; absent when it is no date-time.
    std::optional<QDateTime> punchedAt;
    QString punchedAtText; // the text form as sent
    PunchSource source = PunchSource::other;
    QString sourceText; // the wire text, shown for another source
    std::optional<QString> deviceName;
    bool operator==(const Punch&) const = default;
};
QList<Punch> punchesOf(const std::vector<Json>& rows);

// One biometric punch device.
struct PunchDevice {
    std::optional<qint64> id;
    QString name;
    QString vendor;
    std::optional<QString> serialNumber;
    QString tokenPrefix;
    std::optional<QString> lastSyncAt; // as sent
    bool operator==(const PunchDevice&) const = default;
};
QList<PunchDevice> punchDevicesOf(const std::vector<Json>& rows);

// One work shift.
struct WorkShift {
    std::optional<qint64> id;
    QString name;
    bool isDefault = false; // exactly JSON true
    QString startsAt;       // as sent
    QString endsAt;
    double graceMinutes = 0; // attendanceNumber of `grace_minutes`
    bool operator==(const WorkShift&) const = default;
};
QList<WorkShift> workShiftsOf(const std::vector<Json>& rows);

// What a new device's answer carries at its top level: its sync token (shown once) and, where
// the server gives one, the address for direct delivery.
struct DeviceConnection {
    QString syncToken;              // "" when absent
    std::optional<QString> admsUrl; // only when present and not empty
    bool operator==(const DeviceConnection&) const = default;

    static DeviceConnection fromAnswer(const Json& answer);
};

// The counts of an imported punch file: each the text form read as a number, 0 when it does not.
struct ImportCounts {
    double imported = 0;
    double duplicates = 0;
    double unmatched = 0;
    bool operator==(const ImportCounts&) const = default;

    static ImportCounts fromData(const Json& data);
};

// The server's word on a check-in or a check-out: its `message` in text form, none when absent
// or null.
std::optional<QString> punchMessage(const Json& answer);

} // namespace zuvo
