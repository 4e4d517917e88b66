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

// Answers with the owner and then numbered members up to n, so the owner counts towards n: 300
// means the owner and 299 others. An n of 0 or 1 gives the owner alone.
Answer staffAnswer(int n) {
    Json members = Json::array();
    members.push_back(Json{{"id", 1}, {"name", "المالك"}, {"role", "owner"}, {"is_active", true}});
    // Starts at 2 because id 1 is the owner. Every third member is a doctor and every seventh is
    // inactive, so member 21 is an inactive doctor. The biometric code is 100 plus the id, which
    // keeps it unique.
    for (int i = 2; i <= n; ++i)
        members.push_back(Json{{"id", i},
                               {"name", numbered("موظف", i)},
                               {"email", numbered("staff", i) + "@lab.eg"},
                               {"role", i % 3 == 0 ? "doctor" : "technician"},
                               {"is_active", i % 7 != 0},
                               {"permissions", Json::array({"results.enter", "attendance.view"})},
                               {"biometric_code", std::to_string(100 + i)},
                               {"shift_id", 1}});
    // The roles, shifts and doctors stand beside data, not inside it. The one shift has the id 1
    // that the numbered members refer to, so the two must stay equal.
    return Answer::json(Json{{"data", members},
                             {"roles", Json::array({"manager", "technician", "doctor"})},
                             {"shifts", Json::array({Json{{"id", 1}, {"name", "صباحي"}}})},
                             {"doctors", Json::array()}});
}

// Built as a page rather than opened by location, so that the punches tab can be chosen before the
// first frame.
QWidget* punchLog(kit::ProviderContainer& c, const kit::PageContext& page) {
    auto* screen = new zuvo::AttendanceScreen(c, kLab, std::nullopt, page);
    screen->showTab(zuvo::AttendanceScreen::PunchesTab);
    return screen;
}

// Has the parameters a row's reload is called with. The widget goes unused, since the reload works
// through the container; both punch log rows share it.
void invalidateLogs(QWidget*, kit::ProviderContainer& c) {
    c.invalidate(zuvo::attendance_screen::logsProvider);
}

// The same for the summary, shared by its short and its long row.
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
     .fill =
         [](Server& s) { s.get(u"/provider/12/attendance/logs"_s, Answer::json(punchRows(8))); },
     .shows = u"punchList"_s,
     .reload = invalidateLogs},
    {.name = "punch log 5000",
     .page = punchLog,
     .fill =
         [](Server& s) { s.get(u"/provider/12/attendance/logs"_s, Answer::json(punchRows(5000))); },
     .shows = u"punchList"_s,
     .reload = invalidateLogs},
    {.name = "attendance summary 8",
     .location = u"/attendance"_s,
     .fill =
         [](Server& s) {
             s.get(u"/provider/12/attendance/summary"_s, Answer::json(attendanceSummary(4, 1)));
         },
     .shows = u"summaryList"_s,
     .reload = invalidateSummary},
    {.name = "attendance summary 9300",
     .location = u"/attendance"_s,
     .fill =
         [](Server& s) {
             // 300 employees over 31 days make the 9300 in the row's name, so change the name
             // along with either number.
             s.get(u"/provider/12/attendance/summary"_s, Answer::json(attendanceSummary(300, 31)));
         },
     .shows = u"summaryList"_s,
     .reload = invalidateSummary},
}};

} // namespace
