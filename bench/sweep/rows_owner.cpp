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

// The key comes from the payroll screen's own function, so the scripted paths carry the month in
// the form the screen uses.
QString thisMonth() {
    return zuvo::payroll_screen::monthKey(QDate::currentDate());
}

// A month of 300 members, the later ones paid, each with an attendance hint; paidFirst: the
// month once the first member's pay was saved.
Json payrollMonth(bool paidFirst) {
    Json rows = Json::array();
    // Members are numbered from 1, and the attendance hints use the same 300 ids, which is how the
    // two answers can be matched.
    for (int i = 1; i <= 300; ++i) {
        Json row{{"member_id", i}, {"name", numbered("موظف", i)}, {"salary", 3000 + i}};
        // Every third member is paid, 100 in all: member 3 has a salary of 3003 and a net of
        // "3103.00". With paidFirst, member 1 joins them. An unpaid row has neither net nor
        // paid_at, rather than a null in their place.
        if (i % 3 == 0 || (paidFirst && i == 1)) {
            row["net"] = std::to_string(3100 + i) + ".00";
            row["paid_at"] = "2026-03-30";
        }
        rows.push_back(std::move(row));
    }
    // The paid sum rises by 3101, which is the first member's net (3100 + 1), so the reloaded
    // header agrees with the one row that changed. The total stays the same. Change the net
    // formula and this figure must follow.
    return Json{{"total", 950000}, {"paid", paidFirst ? 313101 : 310000}, {"data", rows}};
}

// The server of the opening under way, for the reload that follows a save.
Server* payrollServer = nullptr;

void payroll(Server& s) {
    // Kept because a reload is handed only the page and the container, not the server. It is a
    // borrowed pointer: fill sets it before each opening, and it must not be used once that server
    // is gone.
    payrollServer = &s;
    Json hints = Json::array();
    // The remainders mix the cases without random data, so each run sees the same rows. Member 35
    // gets both suggestions: 20 days present, 35 minutes late, 2 days absent, a deduction of 50
    // and a bonus of 120.
    for (int i = 1; i <= 300; ++i)
        hints.push_back(Json{{"member_id", i},
                             {"present_days", 20 + i % 5},
                             {"late_minutes", i % 60},
                             {"absent_days", i % 3},
                             {"suggested_deduction", i % 7 == 0 ? 50 : 0},
                             {"suggested_overtime_bonus", i % 5 == 0 ? 120 : 0}});
    // Each opening starts again from the month before the save; otherwise the paid row left by an
    // earlier reload would still be there.
    s.get(u"/provider/12/payroll?month="_s + thisMonth(), Answer::json(payrollMonth(false)));
    s.get(u"/provider/12/attendance/payroll-preview?month="_s + thisMonth(),
          Answer::json(Json{{"data", hints}}));
}

// Gives the figures of one branch, and of the total line too, since both have the same fields. For
// i = 3: cash 1003, sales 750, 6 orders of which 3 are completed for 270, and revenue 901.5.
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
    // The range runs from the first of the month to today, so on the first day both ends are the
    // same date. These strings go into the path and are repeated in the answer.
    const QString from = QDate(today.year(), today.month(), 1).toString(u"yyyy-MM-dd"_s);
    const QString to = today.toString(u"yyyy-MM-dd"_s);
    Json rows = Json::array();
    for (int i = 1; i <= 50; ++i) {
        // The shared figures come first, then the two fields that only a branch has. Branches 4,
        // 8, ... 48 are pending, 12 of the 50.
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

// Twelve branches, the head first, a few awaiting approval.
void branches(Server& s) {
    Json rows = Json::array();
    // Branch 1 is the head and has a name of its own; 5 and 10 are pending.
    for (int i = 1; i <= 12; ++i)
        rows.push_back(Json{{"is_head", i == 1},
                            {"name", i == 1 ? std::string("الفرع الرئيسي") : numbered("فرع", i)},
                            {"status", i % 5 == 0 ? "pending" : "active"},
                            {"area", "المعادي"},
                            {"city", "القاهرة"},
                            {"appointments_30d", i % 4},
                            {"orders_30d", 3 * i},
                            {"revenue_30d", 1250.5 * i}});
    // These totals are the sums of the twelve rows: i adds up to 78, hence 234 orders (3 x 78) and
    // 97539 of revenue (1250.5 x 78), while i % 4 adds up to 18. Recompute them when the loop or
    // its formulas change.
    s.get(u"/provider/12/branches"_s,
          Answer::json(Json{
              {"data", rows},
              {"total", {{"appointments_30d", 18}, {"orders_30d", 234}, {"revenue_30d", 97539}}}}));
}

// Keys in use, unused and revoked; webhooks running and paused.
void connect(Server& s) {
    Json keys = Json::array();
    // The remainder by 3 picks the state: 1 and 4 have been used, 2 and 5 have neither date, 3 and
    // 6 are revoked. An empty Json() is sent as null, so the field is present even without a date.
    for (int i = 1; i <= 6; ++i)
        keys.push_back(Json{{"id", i},
                            {"name", numbered("نظام الكاشير", i)},
                            {"prefix", "zk_live_ab1" + std::to_string(i)},
                            {"last_used_at", i % 3 == 1 ? Json("2026-03-10T09:30:00Z") : Json()},
                            {"revoked_at", i % 3 == 0 ? Json("2026-02-01T10:00:00Z") : Json()}});
    Json hooks = Json::array();
    // The third webhook is the paused one and alone carries a reason; the others send null there.
    for (int i = 1; i <= 4; ++i)
        hooks.push_back(Json{{"id", i},
                             {"url", "https://lab.example/hooks/" + std::to_string(i)},
                             {"is_active", i != 3},
                             {"disabled_reason", i == 3 ? Json("أوقفته الأخطاء المتكررة") : Json()},
                             {"events", Json::array({"order.created"})}});
    s.get(u"/provider/12/connect/keys"_s, Answer::json(Json{{"data", keys}}));
    s.get(u"/provider/12/connect/webhooks"_s, Answer::json(Json{{"data", hooks}}));
}

void report(Server& s) {
    const QDate today = QDate::currentDate();
    // Counting today, 89 days back makes 90 days, the range that showDays(90) selects on the page.
    // Change one without the other and the paths no longer meet.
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

// A pharmacy's report of the last 90 days with n top items.
void topItems(Server& s, int n) {
    const QDate today = QDate::currentDate();
    const QString from = zuvo::report_screen::periodDay(today.addDays(-89));
    const QString to = zuvo::report_screen::periodDay(today);
    Json items = Json::array();
    // The quantities cycle through 1 to 40 and the revenues through 13 steps from 90.5 to 1176.5,
    // so the items do not arrive sorted by either.
    for (int i = 0; i < n; ++i)
        items.push_back(Json{
            {"name", numbered("صنف", i)}, {"qty", 1 + i % 40}, {"revenue", 90.5 * (1 + i % 13)}});
    // The same path as report() scripts, so each report row depends on its own fill having run
    // just before it opens. The type in the answer is "pharmacy", although the page is opened for
    // kLab.
    s.get(u"/provider/12/reports/summary?from="_s + from + u"&to="_s + to,
          Answer::json(Json{{"data",
                             {{"type", "pharmacy"},
                              {"sales_count", 4 * n},
                              {"sales_total", 250000.5},
                              {"top_items", items},
                              {"app_orders", Json{{"quoted", 1}}}}}}));
}

const Rows ownerRows{{
    {.name = "payroll",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::PayrollScreen(c, kLab, page);
     },
     .fill = payroll,
     .shows = u"payrollList"_s,
     // As after a pay: the family reloads and one row comes back paid.
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             // The new answer must be in place before the invalidation, which may send the request
             // at once and would then fetch the old month again.
             payrollServer->get(u"/provider/12/payroll?month="_s + thisMonth(),
                                Answer::json(payrollMonth(true)));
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
    {.name = "branches",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         return new zuvo::BranchesScreen(c, kLab, page);
     },
     .fill = branches,
     .shows = u"branchesList"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             c.invalidate(zuvo::branches_screen::branchesProvider);
         }},
    {.name = "connect",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         // The sweep waits between rows at "/connect", this very screen, before the answers
         // are scripted: what it loaded then is asked again.
         c.invalidate(zuvo::connect_screen::keysProvider);
         c.invalidate(zuvo::connect_screen::webhooksProvider);
         return new zuvo::ConnectScreen(c, kLab, page);
     },
     .fill = connect,
     .shows = u"webhooksList"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             // The screen draws on two providers, so both are invalidated; naming one would
             // measure half a reload.
             c.invalidate(zuvo::connect_screen::keysProvider);
             c.invalidate(zuvo::connect_screen::webhooksProvider);
         }},
    {.name = "summary report (90 days)",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         auto* screen = new zuvo::ReportScreen(c, kLab, page);
         // Set before the page is handed over, so that it is shown with the range that report()
         // scripts.
         screen->showDays(90);
         return screen;
     },
     .fill = report,
     .shows = u"reportCards"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             c.invalidate(zuvo::report_screen::reportProvider);
         }},
    {.name = "summary report top items 2000",
     .page = [](kit::ProviderContainer& c, const kit::PageContext& page) -> QWidget* {
         auto* screen = new zuvo::ReportScreen(c, kLab, page);
         // Goes with the 89 days in topItems(), as in the row above.
         screen->showDays(90);
         return screen;
     },
     .fill = [](Server& s) { topItems(s, 2000); },
     .shows = u"reportCards"_s,
     .reload =
         [](QWidget*, kit::ProviderContainer& c) {
             c.invalidate(zuvo::report_screen::reportProvider);
         }},
}};

} // namespace
