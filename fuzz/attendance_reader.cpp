// The attendance and staff answers: the summary, the punch log, the devices, the shifts, a new
// device's connection data, a punch file's counts and the staff answer.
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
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
