// Pictures of the staff, attendance and accounting screens on the stand-in server, to look at
// after a change: the staff list with a row's menu, the staff editor, each attendance tab (an
// unbound punch in the log, a device and a shift) and each accounting tab (the report, the
// treasuries with the expense vouchers, the chart).
//
//   office_books_shots <folder>   writes <folder>/office-<picture>.png

#include "bench/shots.h"
#include "tests/support/core/accounting_routes.h"
#include "tests/support/core/app_harness.h"
#include "ui/src/accounting/accounting_screen.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/common/segmented_choice.h"
#include "ui/src/office/attendance_screen.h"
#include "ui/src/office/staff_screen.h"

#include <QtTest/QTest>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

namespace {

using zuvo::test::Answer;
using zuvo::test::StandInServer;

// Four members in different states: the active owner, an active technician with the optional
// fields filled in, an invited doctor without is_active, and an inactive assistant. Member 4 is
// the one main works with: her results.enter is also in the technician defaults while
// attendance.view is not, and her shift_id 2 names the entry in shifts.
const char* kStaff = R"({
    "data":[
      {"id":1,"name":"أحمد","email":"owner@lab.eg","role":"owner","is_active":true},
      {"id":4,"name":"منى","email":"mona@lab.eg","role":"technician","is_active":true,
       "permissions":["results.enter","attendance.view"],"biometric_code":"101","shift_id":2,
       "salary":3500},
      {"id":5,"name":"د. سامي","email":"sami@lab.eg","role":"doctor","invited":true},
      {"id":6,"name":"هالة","email":"hala@lab.eg","role":"lab_assistant","is_active":false}],
    "roles":["manager","technician","doctor"],
    "shifts":[{"id":2,"name":"صباحي","starts_at":"09:00","ends_at":"17:00"}],
    "doctors":[{"id":8,"name":"سامي"}],
    "permissions_catalog":[
      {"key":"results.enter","label":"إدخال النتائج","group":"المعمل"},
      {"key":"results.approve","label":"اعتماد النتائج","group":"المعمل"},
      {"key":"attendance.view","label":"عرض الحضور","group":"الموظفون"},
      {"key":"accounting.view","label":"عرض الحسابات","group":"الحسابات"}],
    "role_defaults":{"technician":["results.enter"]}})";

// present_days comes once as the text "8" and once as the number 6, and the second employee has no
// late_minutes or biometric_code, so the screen is fed both forms and absent fields.
const char* kSummary = R"({"data":{"employees":[
    {"name":"منى","present_days":"8","absent_days":1,"late_minutes":25,"worked_hours":62.5,
     "biometric_code":"101"},
    {"name":"هالة","present_days":6,"absent_days":3,"worked_hours":48}],
  "daily":[{"name":"منى","date":"2025-03-10","first_in":"08:55","last_out":"17:05",
            "status":"present"}]}})";

// The first punch names its member and has a time in UTC (the Z). The second has no member, only
// code 117, which no one in kStaff carries, and its time has no zone.
const char* kPunches = R"({"data":[
    {"id":31,"direction":"in","member_id":4,"member_name":"منى",
     "punched_at":"2025-03-10T06:05:00Z","source":"csv","device_name":"الباب"},
    {"id":32,"direction":"out","biometric_code":"117","punched_at":"2025-03-10T15:00:00",
     "source":"biometric_agent"}]})";

const char* kDevices = R"({"data":[{"id":3,"name":"الاستقبال","vendor":"zkteco",
    "serial_number":"CKJ3201","token_prefix":"zk7f","last_sync_at":"2025-03-10 10:40"}]})";

// A list apart from the shifts inside kStaff: this shift has id 5, the one there id 2.
const char* kShifts = R"({"data":[{"id":5,"name":"صباحي","is_default":true,
    "starts_at":"09:00","ends_at":"17:00","grace_minutes":15}]})";

// Registers the answers for provider 12, the id main gives to its screens. It has to run before
// the first page is opened. The staff path does not lie under the attendance base.
void serveOffice(StandInServer& server) {
    const auto json = [](const char* text) { return zuvo::Json::parse(text); };
    const QString base = u"/provider/12/attendance"_s;
    server.on(u"GET"_s, u"/provider/12/staff"_s, Answer::json(json(kStaff)));
    server.on(u"GET"_s, base + u"/summary"_s, Answer::json(json(kSummary)));
    server.on(u"GET"_s, base + u"/logs"_s, Answer::json(json(kPunches)));
    server.on(u"GET"_s, base + u"/devices"_s, Answer::json(json(kDevices)));
    server.on(u"GET"_s, base + u"/shifts"_s, Answer::json(json(kShifts)));
}

} // namespace

// Opens the staff, attendance and accounting screens in turn on one stage. Each opening saves a
// first picture; the code after it then works the screen for further ones. The steps that look up
// a widget are skipped when it is not there, so a run can end normally with fewer pictures.
int main(int argc, char** argv) {
    bench::Shots shots(argc, argv, 1200);
    shots.theme(kit::ColorScheme::Light);

    zuvo::test::AppHarness harness;
    harness.storeToken(u"tok"_s);
    serveOffice(harness.server());
    zuvo::test::accounting::serveBooks(harness.server(), 12);

    bench::PageStage stage(900, 900);
    kit::Router& router = stage.router;
    kit::RouterView& view = stage.view;
    kit::ProviderContainer* c = &harness.container();
    // Puts the office- prefix before the names given to open. The direct calls of shots.save
    // further down write the prefix out themselves.
    const auto open = stage.shooter(shots, u"office-"_s);
    // Null when no modal window is up or when it is not a QDialog, so the result is checked before
    // use.
    const auto modal = [] { return qobject_cast<QDialog*>(QApplication::activeModalWidget()); };

    open(
        [c](const kit::PageContext& page) {
            return new zuvo::StaffScreen(*c, 12, u"owner"_s, page);
        },
        u"staff-list"_s);
    auto* staff = qobject_cast<zuvo::StaffScreen*>(view.currentPage());
    if (zuvo::OfficeRowList* list = staff ? staff->list() : nullptr) {
        // 4 is the member's id in kStaff, not a row number. The row number is asked for with rowOf
        // further down.
        const QRect menu = list->buttonRect(4, u"menu"_s);
        // The menu has to open without blocking: with an exec inside the click, mouseClick would
        // not return and the picture would never be taken. The same holds for the editor opened
        // below.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, menu.center());
        shots.settle(400);
        if (QMenu* shown = staff->menu()) {
            // The menu is a window of its own, so grabbing the view leaves it out. It is painted
            // onto the picture at its place relative to the view: with the view at (100, 50) and
            // the menu at (400, 250) on the screen, it lands at (300, 200).
            QPixmap picture = view.grab();
            shown->render(&picture, view.mapFromGlobal(shown->pos()));
            shots.save(picture, u"office-staff-menu"_s);
            // Closed before the row is clicked, so that the menu is not still open when the editor
            // comes up.
            shown->close();
        }
        const int row = list->rows()->rowOf(4);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->rows()->index(row)).center());
        shots.settle(600);
        if (QDialog* editor = modal()) {
            shots.save(editor, u"office-staff-editor"_s);
            // Leaves the editor without accepting it, and before the staff page under it is
            // popped.
            editor->reject();
            shots.settle(300);
        }
    }
    // Outside the checks above, so the page is popped even when the menu or editor steps were
    // skipped.
    router.pop();
    shots.settle(300);

    open(
        [c](const kit::PageContext& page) {
            return new zuvo::AttendanceScreen(*c, 12, std::nullopt, page);
        },
        u"attendance-summary"_s);
    if (auto* attendance = qobject_cast<zuvo::AttendanceScreen*>(view.currentPage())) {
        attendance->showTab(zuvo::AttendanceScreen::PunchesTab);
        shots.settle();
        shots.save(&view, u"office-attendance-punches"_s);
        attendance->showTab(zuvo::AttendanceScreen::DevicesTab);
        shots.settle();
        shots.save(&view, u"office-attendance-devices"_s);
    }
    router.pop();
    shots.settle(300);

    open(
        [c](const kit::PageContext& page) {
            return new zuvo::AccountingScreen(*c, 12, std::nullopt, page);
        },
        u"accounting-overview"_s);
    if (auto* books = qobject_cast<zuvo::AccountingScreen*>(view.currentPage())) {
        // The tabs are given by plain position here, unlike the named ones of the attendance
        // screen. If their order changes in AccountingScreen, these pictures get the wrong names.
        books->showTab(1);
        shots.settle();
        shots.save(&view, u"office-accounting-treasuries"_s);
        books->showTab(2);
        shots.settle();
        shots.save(&view, u"office-accounting-chart"_s);
        // Comes after the chart is saved, because the click changes what is shown. If the choice
        // or its segment is not found no journals picture is written, and one from an earlier run
        // may still be in the folder.
        if (auto* choice = books->findChild<zuvo::SegmentedChoice*>(u"listChoice"_s))
            if (QPushButton* journals = choice->segment(u"journals"_s)) {
                journals->click();
                shots.settle();
                shots.save(&view, u"office-accounting-journals"_s);
            }
    }
    std::printf("written to %s\n", qPrintable(shots.folder));
    return 0;
}
