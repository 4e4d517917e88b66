// The sweep's rows of the staff and attendance screens: the staff list with 300 members, the
// punch log with 5,000 punches and the summary with 300 employees over 31 days, each long list
// beside the same screen with 8 rows, so that their first frames compare.

#include "bench/sweep/sweep_rows.h"
#include "ui/src/office/attendance_data.h"
#include "ui/src/office/attendance_screen.h"
#include "ui/src/office/staff_screen.h"

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace Qt::StringLiterals;

Answer staffAnswer(int n) {
    Json members = Json::array();
    members.push_back(Json{{"id", 1}, {"name", "المالك"}, {"role", "owner"}, {"is_active", true}});
    for (int i = 2; i <= n; ++i)
        members.push_back(Json{{"id", i},
                               {"name", numbered("موظف", i)},
                               {"email", numbered("staff", i) + "@lab.eg"},
                               {"role", i % 3 == 0 ? "doctor" : "technician"},
                               {"is_active", i % 7 != 0},
                               {"permissions", Json::array({"results.enter", "attendance.view"})},
                               {"biometric_code", std::to_string(100 + i)},
                               {"shift_id", 1}});
    return Answer::json(Json{{"data", members},
                             {"roles", Json::array({"manager", "technician", "doctor"})},
                             {"shifts", Json::array({Json{{"id", 1}, {"name", "صباحي"}}})},
                             {"doctors", Json::array()}});
}

Answer punches(int n) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i) {
        Json row{{"id", i},
                 {"direction", i % 2 ? "in" : "out"},
                 {"biometric_code", std::to_string(100 + i % 300)},
                 {"punched_at", "2025-03-10T0" + std::to_string(6 + i % 4) + ":15:00Z"},
                 {"source", i % 5 ? "biometric_agent" : "csv"},
                 {"device_name", "الباب"}};
        if (i % 9) {
            row["member_id"] = i % 300;
            row["member_name"] = numbered("موظف", i % 300);
        }
        rows.push_back(std::move(row));
    }
    return Answer::json(Json{{"data", rows}});
}

// employees over days: one daily row per employee and day.
Answer summary(int employees, int days) {
    Json staff = Json::array();
    Json daily = Json::array();
    for (int e = 1; e <= employees; ++e) {
        staff.push_back(Json{{"name", numbered("موظف", e)},
                             {"present_days", days - 2},
                             {"absent_days", 2},
                             {"late_minutes", e % 40},
                             {"overtime_minutes", e % 25},
                             {"worked_hours", 8 * (days - 2)},
                             {"biometric_code", std::to_string(100 + e)}});
        for (int d = 1; d <= days; ++d)
            daily.push_back(
                Json{{"name", numbered("موظف", e)},
                     {"date", "2025-03-" + std::string(d < 10 ? "0" : "") + std::to_string(d)},
                     {"first_in", "08:5" + std::to_string(d % 10)},
                     {"last_out", "17:0" + std::to_string(d % 10)},
                     {"status", d % 6 ? "present" : "late"}});
    }
    return Answer::json(Json{{"data", Json{{"employees", staff}, {"daily", daily}}}});
}

QWidget* punchLog(kit::ProviderContainer& c, const kit::PageContext& page) {
    auto* screen = new zuvo::AttendanceScreen(c, kLab, std::nullopt, page);
    screen->showTab(zuvo::AttendanceScreen::PunchesTab);
    return screen;
}

void invalidateLogs(QWidget*, kit::ProviderContainer& c) {
    c.invalidate(zuvo::attendance_screen::logsProvider);
}

void invalidateSummary(QWidget*, kit::ProviderContainer& c) {
    c.invalidate(zuvo::attendance_screen::summaryProvider);
}

const Rows attendanceRows{{
    {.name = "staff list 300",
     .location = u"/staff"_s,
     .fill = [](Server& s) { s.get(u"/provider/12/staff"_s, staffAnswer(300)); },
     .shows = u"staffList"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             c.invalidate(zuvo::office_screens::staffProvider);
         }},
    {.name = "punch log 8",
     .page = punchLog,
     .fill = [](Server& s) { s.get(u"/provider/12/attendance/logs"_s, punches(8)); },
     .shows = u"punchList"_s,
     .reload = invalidateLogs},
    {.name = "punch log 5000",
     .page = punchLog,
     .fill = [](Server& s) { s.get(u"/provider/12/attendance/logs"_s, punches(5000)); },
     .shows = u"punchList"_s,
     .reload = invalidateLogs},
    {.name = "attendance summary 8",
     .location = u"/attendance"_s,
     .fill = [](Server& s) { s.get(u"/provider/12/attendance/summary"_s, summary(4, 1)); },
     .shows = u"summaryList"_s,
     .reload = invalidateSummary},
    {.name = "attendance summary 9300",
     .location = u"/attendance"_s,
     .fill = [](Server& s) { s.get(u"/provider/12/attendance/summary"_s, summary(300, 31)); },
     .shows = u"summaryList"_s,
     .reload = invalidateSummary},
}};

} // namespace
