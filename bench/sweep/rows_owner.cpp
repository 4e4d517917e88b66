// The sweep's rows of the owner's office and the integrations: payroll, branches, the
// branches' accounts, the summary report and the connect screen.

#include "bench/sweep/sweep_rows.h"
#include "kit/state/provider_container.h"
#include "ui/src/office/branches_screen.h"
#include "ui/src/office/connect_screen.h"
#include "ui/src/office/payroll_screen.h"
#include "ui/src/office/report_screen.h"

#include <QtCore/QDate>

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace Qt::StringLiterals;

QString thisMonth() {
    return zuvo::payroll_screen::monthKey(QDate::currentDate());
}

// A month of 300 members, the later ones paid, each with an attendance hint.
void payroll(Server& s) {
    Json rows = Json::array();
    Json hints = Json::array();
    for (int i = 1; i <= 300; ++i) {
        Json row{{"member_id", i}, {"name", numbered("موظف", i)}, {"salary", 3000 + i}};
        if (i % 3 == 0) {
            row["net"] = std::to_string(3100 + i) + ".00";
            row["paid_at"] = "2026-03-30";
        }
        rows.push_back(std::move(row));
        hints.push_back(Json{{"member_id", i},
                             {"present_days", 20 + i % 5},
                             {"late_minutes", i % 60},
                             {"absent_days", i % 3},
                             {"suggested_deduction", i % 7 == 0 ? 50 : 0},
                             {"suggested_overtime_bonus", i % 5 == 0 ? 120 : 0}});
    }
    s.get(u"/provider/12/payroll?month="_s + thisMonth(),
          Answer::json(Json{{"total", 950000}, {"paid", 310000}, {"data", rows}}));
    s.get(u"/provider/12/attendance/payroll-preview?month="_s + thisMonth(),
          Answer::json(Json{{"data", hints}}));
}

Json figures(int i) {
    return Json{{"cash", 1000 + i},
                {"sales_count", i},
                {"sales_total", 250 * i},
                {"orders_count", 2 * i},
                {"orders_completed", i},
                {"orders_completed_total", 90 * i},
                {"appointments_count", i % 4},
                {"revenue", 300.5 * i}};
}

void branchAccounts(Server& s) {
    const QDate today = QDate::currentDate();
    const QString from = QDate(today.year(), today.month(), 1).toString(u"yyyy-MM-dd"_s);
    const QString to = today.toString(u"yyyy-MM-dd"_s);
    Json rows = Json::array();
    for (int i = 1; i <= 50; ++i) {
        Json row = figures(i);
        row["name"] = numbered("فرع", i);
        row["status"] = i % 4 == 0 ? "pending" : "active";
        rows.push_back(std::move(row));
    }
    s.get(u"/provider/12/branches/accounts?from="_s + from + u"&to="_s + to,
          Answer::json(Json{{"from", zuvo::toStd(from)},
                            {"to", zuvo::toStd(to)},
                            {"total", figures(50)},
                            {"data", rows}}));
}

void report(Server& s) {
    const QDate today = QDate::currentDate();
    const QString from = zuvo::report_screen::periodDay(today.addDays(-89));
    const QString to = zuvo::report_screen::periodDay(today);
    Json orders{{"pending", 40},   {"accepted", 32}, {"preparing", 18}, {"completed", 900},
                {"cancelled", 12}, {"rejected", 3},  {"expired", 7},    {"on_hold", 2}};
    s.get(u"/provider/12/reports/summary?from="_s + from + u"&to="_s + to,
          Answer::json(Json{{"data",
                             {{"type", "lab"},
                              {"orders", orders},
                              {"samples", 1450},
                              {"approved_values", "8700"},
                              {"critical_values", 96}}}}));
}

const Rows ownerRows{{
    {.name = "payroll",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::PayrollScreen(c, kLab, page);
     },
     .fill = payroll,
     .shows = u"payrollList"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             c.invalidate(zuvo::payroll_screen::payrollProvider);
         }},
    {.name = "branch accounts",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::BranchAccountsScreen(c, kLab, page);
     },
     .fill = branchAccounts,
     .shows = u"branchAccountsList"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             c.invalidate(zuvo::branches_screen::branchAccountsProvider);
         }},
    {.name = "summary report (90 days)",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         auto* screen = new zuvo::ReportScreen(c, kLab, page);
         screen->showDays(90);
         return screen;
     },
     .fill = report,
     .shows = u"reportCards"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             c.invalidate(zuvo::report_screen::reportProvider);
         }},
}};

} // namespace
