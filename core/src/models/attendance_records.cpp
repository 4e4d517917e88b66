/*
 * Turns the attendance answers into records for the summary, the punch log, the devices and the
 * shifts. Figures go through attendanceNumber or countOf, which fall back to 0, and optional texts
 * keep absence apart from an empty text. Statuses and sources are read as wire text first and then
 * mapped to an enumerator, with the text kept beside it for values the mapping does not know. The
 * long lists, daily rows and punches, share repeated texts through one SharedTexts per call.
 */
#include "core/src/models/attendance_records.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/shared_texts.h"

#include <cmath>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Unlike textOf, which gives an empty text for a missing field, this keeps "not sent" apart from
// "sent empty".
std::optional<QString> presentText(const Json& row, std::string_view key) {
    if (const Json* value = field(row, key))
        return textForm(*value);
    return std::nullopt;
}

// The maps of a list under key; anything else (and every entry that is no map) reads as none.
std::vector<const Json*> mapsUnder(const Json& object, std::string_view key) {
    // The pointers look into object, so they are valid only while it lives unchanged.
    std::vector<const Json*> maps;
    const Json* list = field(object, key);
    if (!list || !list->is_array())
        return maps;
    for (const Json& entry : *list)
        if (entry.is_object())
            maps.push_back(&entry);
    return maps;
}

// An exact match; a missing status arrives as the empty text and becomes DayStatus::other.
DayStatus dayStatusOf(const QString& text) {
    if (text == u"present")
        return DayStatus::present;
    if (text == u"late")
        return DayStatus::late;
    if (text == u"incomplete")
        return DayStatus::incomplete;
    if (text == u"absent")
        return DayStatus::absent;
    return DayStatus::other;
}

// Here too a source that is not listed becomes other, and punchesOf keeps its text for display.
PunchSource punchSourceOf(const QString& text) {
    if (text == u"app")
        return PunchSource::app;
    if (text == u"manual")
        return PunchSource::manual;
    if (text == u"biometric_adms")
        return PunchSource::biometricAdms;
    if (text == u"biometric_agent")
        return PunchSource::biometricAgent;
    if (text == u"csv")
        return PunchSource::csv;
    return PunchSource::other;
}

double countOf(const Json& data, std::string_view key) {
    const Json* value = field(data, key);
    if (!value)
        return 0;
    // Going through the text form gives the number 12 and the text "12" the same path; a value
    // that does not read as a number counts as 0.
    return lenientDouble(Json(toStd(textForm(*value)))).value_or(0.0);
}

} // namespace

double attendanceNumber(const Json* value) {
    if (!value)
        return 0;
    // The trimmed text is wrapped as JSON again because the lenient readers take a JSON value.
    const Json text(toStd(textForm(*value).trimmed()));
    // Whole numbers are tried first and decimals second: " 8 " gives 8 through lenientInt, "7.5"
    // gives 7.5 through lenientDouble, and "x" gives 0.
    if (const std::optional<qint64> whole = lenientInt(text))
        return double(*whole);
    return lenientDouble(text).value_or(0.0);
}

AttendanceSummary AttendanceSummary::fromJson(const Json& data) {
    AttendanceSummary summary;
    const auto readEmployee = [](const Json* row) {
        EmployeeAttendance employee;
        employee.name = textOf(*row, "name");
        employee.presentDays = attendanceNumber(field(*row, "present_days"));
        employee.absentDays = attendanceNumber(field(*row, "absent_days"));
        employee.lateMinutes = attendanceNumber(field(*row, "late_minutes"));
        employee.overtimeMinutes = attendanceNumber(field(*row, "overtime_minutes"));
        employee.workedHours = attendanceNumber(field(*row, "worked_hours"));
        employee.biometricCode = presentText(*row, "biometric_code");
        return employee;
    };
    summary.employees =
        readAll<QList<EmployeeAttendance>>(mapsUnder(data, "employees"), readEmployee);
    // A month of a large staff: each name, date, clock time and status repeats down the rows.
    SharedTexts texts;
    const auto readDay = [&texts](const Json* row) {
        AttendanceDay day;
        day.name = texts.of(*row, "name");
        day.date = texts.of(*row, "date");
        // present keeps a missing clock time as nullopt, where of would not tell it from an empty
        // one.
        day.firstIn = texts.present(*row, "first_in");
        day.lastOut = texts.present(*row, "last_out");
        day.statusText = texts.of(*row, "status");
        // Mapped from statusText, so the line above must run first.
        day.status = dayStatusOf(day.statusText);
        return day;
    };
    summary.daily = readAll<QList<AttendanceDay>>(mapsUnder(data, "daily"), readDay);
    return summary;
}

QList<Punch> punchesOf(const std::vector<Json>& rows) {
    // Members, their codes, the devices and the sources repeat down a period's log.
    SharedTexts texts;
    const auto read = [&texts](const Json& row) {
        Punch punch;
        punch.id = lenientInt(row, "id");
        // Only the text "out" has the text form "out".
        const Json* direction = field(row, "direction");
        // The kind is tested before get_ref, which throws on a value that is not a string. A
        // missing direction, "in" and "OUT" all count as a punch in.
        punch.out = direction && direction->is_string() &&
                    direction->get_ref<const std::string&>() == "out";
        // Only presence counts, not the value, so the punch is bound even when member_name is
        // missing.
        punch.bound = field(row, "member_id") != nullptr;
        punch.memberName = texts.present(row, "member_name");
        punch.biometricCode = texts.present(row, "biometric_code");
        // Kept beside the parsed time, so a text that is no date-time can still be shown when
        // punchedAt is absent.
        punch.punchedAtText = textOf(row, "punched_at");
        // lenientDate turns a stated zone into local time: the log shows the clock of the other
        // screens, not the server's UTC.
        punch.punchedAt = lenientDate(row, "punched_at");
        punch.sourceText = texts.of(row, "source");
        punch.source = punchSourceOf(punch.sourceText);
        punch.deviceName = texts.present(row, "device_name");
        return punch;
    };
    return readAll<QList<Punch>>(rows, read);
}

QList<PunchDevice> punchDevicesOf(const std::vector<Json>& rows) {
    const auto read = [](const Json& row) {
        PunchDevice device;
        device.id = lenientInt(row, "id");
        device.name = textOf(row, "name");
        device.vendor = textOf(row, "vendor");
        device.serialNumber = presentText(row, "serial_number");
        device.tokenPrefix = textOf(row, "token_prefix");
        // Kept as text and not parsed, so unlike punchedAt it is not moved into local time.
        device.lastSyncAt = presentText(row, "last_sync_at");
        return device;
    };
    return readAll<QList<PunchDevice>>(rows, read);
}

QList<WorkShift> workShiftsOf(const std::vector<Json>& rows) {
    const auto read = [](const Json& row) {
        WorkShift shift;
        shift.id = lenientInt(row, "id");
        shift.name = textOf(row, "name");
        // A 1 or the text "true" does not make a shift the default.
        shift.isDefault = isExactlyTrue(row, "is_default");
        shift.startsAt = textOf(row, "starts_at");
        shift.endsAt = textOf(row, "ends_at");
        shift.graceMinutes = attendanceNumber(field(row, "grace_minutes"));
        return shift;
    };
    return readAll<QList<WorkShift>>(rows, read);
}

DeviceConnection DeviceConnection::fromAnswer(const Json& answer) {
    DeviceConnection connection;
    connection.syncToken = textOf(answer, "sync_token");
    const QString adms = textOf(answer, "adms_url");
    // textOf gives the empty text both for a missing address and for one sent empty, so this one
    // test leaves admsUrl unset in either case.
    if (!adms.isEmpty())
        connection.admsUrl = adms;
    return connection;
}

ImportCounts ImportCounts::fromData(const Json& data) {
    // Filled by position into three doubles, so a swapped pair would compile unnoticed; keep the
    // order of the struct.
    return {countOf(data, "imported"), countOf(data, "duplicates"), countOf(data, "unmatched")};
}

std::optional<QString> punchMessage(const Json& answer) {
    const Json* message = field(answer, "message");
    // An empty message that was sent comes back as an empty text, not as none, so a caller with a
    // fallback must test for both.
    return message ? std::optional<QString>(textForm(*message)) : std::nullopt;
}

} // namespace zuvo
