// The attendance and staff answers: the summary, the punch log, the devices, the shifts, a new
// device's connection data, a punch file's counts and the staff answer. The first rows of a
// summary or a log read from the start of the text (listStart, headAnswer), as a long answer
// shows them first, are the first rows of the whole read.
#include "core/src/json/json_list.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/attendance_records.h"
#include "core/src/models/staff_records.h"
#include "core/src/models/taken_list.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

namespace {

bool isFinite(double value) {
    return std::isfinite(value);
}

// The answer that the first count elements of the list at path make alone, when the start of
// text gives them and the whole text is taken apart as they are.
std::optional<Json> headOf(QByteArrayView text, const ListPath& path, std::size_t count) {
    const ListStart start = listStart(text, path, count);
    if (start.state != ListStart::Found || !findList(text, path))
        return std::nullopt;
    return headAnswer(start.elements, path);
}

void checkFirstRows(QByteArrayView text, const Json& input) {
    for (const std::size_t count : {std::size_t(1), std::size_t(40)}) {
        if (const std::optional<Json> head = headOf(text, {"data", "employees"}, count)) {
            const AttendanceSummary first =
                AttendanceSummary::fromJson(requireObject(*head, "data"));
            const AttendanceSummary whole =
                AttendanceSummary::fromJson(requireObject(input, "data"));
            FUZZ_CHECK(first.daily.isEmpty() && first.employees.size() <= whole.employees.size());
            FUZZ_CHECK(first.employees == whole.employees.first(first.employees.size()));
        }
        if (const std::optional<Json> head = headOf(text, "data", count)) {
            QList<Punch> whole;
            if (!readsOrRefuses([&] { whole = punchesOf(objectList(input, "data")); }))
                continue; // a bad row after the first: the whole read's error follows them
            QList<Punch> first;
            FUZZ_CHECK(readsOrRefuses([&] { first = punchesOf(objectList(*head, "data")); }));
            FUZZ_CHECK(first.size() <= whole.size() && first == whole.first(first.size()));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    checkFirstRows(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), *input);
    // The summary never refuses a map: lists of another shape read as none.
    const AttendanceSummary summary = AttendanceSummary::fromJson(*input);
    checkCopyEqual(summary);
    for (const EmployeeAttendance& e : summary.employees)
        FUZZ_CHECK(isFinite(e.presentDays) && isFinite(e.absentDays) && isFinite(e.lateMinutes) &&
                   isFinite(e.overtimeMinutes) && isFinite(e.workedHours));
    for (const AttendanceDay& day : summary.daily)
        FUZZ_CHECK(day.status != DayStatus::other ||
                   (day.statusText != u"present" && day.statusText != u"absent"));

    std::vector<Json> rows;
    const bool listed = readsOrRefuses([&] { rows = objectList(*input, "data"); });
    // Taken out of the answer or pointed at, the same maps or the same refusal.
    std::vector<Json> taken;
    FUZZ_CHECK(readsOrRefuses([&] { taken = takeObjectList(Json(*input), "data"); }) == listed);
    FUZZ_CHECK(taken == rows);
    std::vector<const Json*> viewed;
    FUZZ_CHECK(readsOrRefuses([&] { viewed = objectListView(*input, "data"); }) == listed);
    FUZZ_CHECK(viewed.size() == rows.size());
    if (listed) {
        const QList<Punch> punches = punchesOf(rows);
        checkCopyEqual(punches);
        FUZZ_CHECK(punches.size() == qsizetype(rows.size()));
        for (const Punch& punch : punches)
            FUZZ_CHECK(!punch.punchedAt || punch.punchedAt->isValid());
        checkCopyEqual(punchDevicesOf(rows));
        for (const WorkShift& shift : workShiftsOf(rows))
            FUZZ_CHECK(isFinite(shift.graceMinutes));
    }

    const DeviceConnection connection = DeviceConnection::fromAnswer(*input);
    FUZZ_CHECK(!connection.admsUrl || !connection.admsUrl->isEmpty());
    const std::optional<QString> message = punchMessage(*input);
    FUZZ_CHECK(!message || input->is_object());
    const ImportCounts counts = ImportCounts::fromData(*input);
    FUZZ_CHECK(isFinite(counts.imported) && isFinite(counts.duplicates) &&
               isFinite(counts.unmatched));

    std::optional<StaffAnswer> staff;
    if (readsOrRefuses([&] { staff = StaffAnswer::fromJson(*input); })) {
        checkCopyEqual(*staff);
        // A role's defaults hold each key once: the editor's set is ordered and unique.
        for (const auto& entry : staff->defaults) {
            QStringList keys = entry.second;
            FUZZ_CHECK(keys.removeDuplicates() == 0);
        }
    }
    return 0;
}
