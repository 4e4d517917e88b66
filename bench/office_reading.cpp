// Reading the long office answers into records, as the API client's pool does once an answer is
// parsed: the punch log of 5,000 punches, the attendance summary of 300 employees over 31 days,
// an account's ledger of 5,000 lines, 2,000 journal entries, 2,000 incoming payments and 5,000
// leads. Each is read from a fresh copy of its parsed answer (the copy not timed), then its
// records freed (timed apart: a reload frees the last records on the UI thread). Prints
// min/median/max in ms over the runs. What the first frame of a long list adds to that of a short
// one is, besides this, the transfer and the parse of the answer. The punches and the payments
// carry times read into local time: with TZ unset, glibc looks at the zone file again for every
// one of them (Qt calls tzset on each conversion), most of their reading; run once with
// TZ=:/etc/localtime to see the rest.
//
//   office_reading_bench [runs]   (default 30)

#include "bench/bench_data.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/accounting.h"
#include "core/src/models/attendance_records.h"
#include "core/src/models/crm_lead.h"
#include "core/src/models/money_records.h"
#include "core/src/models/taken_list.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using zuvo::Json;

namespace {

using bench::numbered;

Json punches(int n) {
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i) {
        Json row{{"id", i},
                 {"direction", i % 2 ? "in" : "out"},
                 {"biometric_code", std::to_string(100 + i % 300)},
                 {"punched_at", "2025-03-" + std::to_string(10 + i % 18) + "T0" +
                                    std::to_string(6 + i % 4) + ":" + std::to_string(10 + i % 50) +
                                    ":00Z"},
                 {"source", i % 5 ? "biometric_agent" : "csv"},
                 {"device_name", "الباب"}};
        if (i % 9) {
            row["member_id"] = i % 300;
            row["member_name"] = numbered("موظف", i % 300);
        }
        rows.push_back(std::move(row));
    }
    return Json{{"data", rows}};
}

Json summary(int employees, int days) {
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
                     {"first_in", "08:" + std::to_string(10 + (e + d) % 50)},
                     {"last_out", "17:" + std::to_string(10 + (e * d) % 50)},
                     {"status", d % 6 ? "present" : "late"}});
    }
    return Json{{"data", Json{{"employees", staff}, {"daily", daily}}}};
}

Json ledger(int n) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i)
        rows.push_back(Json{{"description", numbered("حركة", i)},
                            {"entry_no", "JV-" + std::to_string(100000 + i)},
                            {"date", "2026-12-" + std::to_string(10 + i % 18)},
                            {"debit", i % 2 ? 0 : 250},
                            {"credit", i % 2 ? 99.5 : 0},
                            {"balance", 15000 + i}});
    return Json{{"data", rows}};
}

Json journals(int n) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i)
        rows.push_back(Json{{"id", i + 1},
                            {"entry_no", "JV-" + std::to_string(100000 + i)},
                            {"description", numbered("قيد يومية", i)},
                            {"entry_date", "2026-12-" + std::to_string(10 + i % 18)},
                            {"status", i % 5 ? "posted" : "reversed"},
                            {"source_type", "order"},
                            {"lines", Json::array({Json{{"account_code", "1100"},
                                                        {"account_name", "الخزينة"},
                                                        {"debit", 250},
                                                        {"credit", 0}},
                                                   Json{{"account_code", "4100"},
                                                        {"account_name", "إيراد التحاليل"},
                                                        {"debit", 0},
                                                        {"credit", 250}}})}});
    return Json{{"data", rows}};
}

Json payments(int n) {
    Json rows = Json::array();
    for (int i = 0; i < n; ++i) {
        Json p = {{"id", i + 1},
                  {"status", "pending"},
                  {"amount", std::to_string(100 + i % 900) + ".50"},
                  {"kind", i % 3 == 0 ? "wallet" : "instapay"},
                  {"patient", "مريض رقم " + std::to_string(i + 1)},
                  {"payable_type", i % 2 ? "order" : "booking"},
                  {"payable_id", 1000 + i},
                  {"created_at", "2026-03-01T10:" + std::to_string(10 + i % 50) + ":00Z"},
                  {"reference", "TX" + std::to_string(50000 + i)}};
        if (i % 20 == 0)
            p["proof_id"] = 9000 + i;
        rows.push_back(std::move(p));
    }
    return Json{{"data", rows}};
}

Json leads(int n) {
    static const char* sources[] = {"facebook", "instagram", "google", "tiktok", "other"};
    Json rows = Json::array();
    for (int i = 1; i <= n; ++i)
        rows.push_back({{"id", i},
                        {"name", "عميل " + std::to_string(i)},
                        {"phone", "0100" + std::to_string(1000000 + i)},
                        {"source", sources[i % 5]},
                        {"campaign", i % 3 == 0 ? "رمضان" : ""},
                        {"status", "new"}});
    return Json{{"data", rows}};
}

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void printRange(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-28s %7.2f %7.2f %7.2f\n", name, times.front(), times[times.size() / 2],
                times.back());
}

// read: the pool's step for one answer, given it to consume; returns the records.
template <class Records>
void measure(const char* name, const Json& answer, int runs,
             const std::function<Records(Json)>& read) {
    std::vector<double> reading;
    std::vector<double> freeing;
    for (int run = 0; run < runs; ++run) {
        Json copy = answer;
        auto start = std::chrono::steady_clock::now();
        auto* records = new Records(read(std::move(copy)));
        reading.push_back(msSince(start));
        start = std::chrono::steady_clock::now();
        delete records;
        freeing.push_back(msSince(start));
    }
    printRange(name, reading);
    printRange((std::string(name) + ", freed").c_str(), freeing);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    std::printf("reading into records, %d runs, ms   min  median     max\n", runs);
    using zuvo::takeObjectList;
    measure<QList<zuvo::Punch>>("punch log 5000", punches(5000), runs, [](Json answer) {
        return zuvo::punchesOf(takeObjectList(std::move(answer), "data"));
    });
    measure<zuvo::AttendanceSummary>("attendance summary 9300", summary(300, 31), runs,
                                     [](Json answer) {
                                         return zuvo::AttendanceSummary::fromJson(
                                             zuvo::requireObject(std::move(answer), "data"));
                                     });
    measure<QList<zuvo::LedgerLine>>("accounting ledger 5000", ledger(5000), runs,
                                     [](Json answer) { return zuvo::ledgerOf(answer); });
    measure<QList<zuvo::JournalEntry>>(
        "accounting journals 2000", journals(2000), runs,
        [](Json answer) { return zuvo::journalsOf(takeObjectList(std::move(answer), "data")); });
    measure<QList<zuvo::IncomingPayment>>("payments 2000", payments(2000), runs, [](Json answer) {
        return zuvo::paymentsOf(takeObjectList(std::move(answer), "data"));
    });
    measure<QList<zuvo::CrmLead>>("leads 5000", leads(5000), runs,
                                  [](Json answer) { return zuvo::crmLeadsOf(std::move(answer)); });
    return 0;
}
