// Reading the long office answers into records, as the API client's pool does once an answer is
// parsed: the punch log of 5,000 punches, the attendance summary of 300 employees over 31 days,
// an account's ledger of 5,000 lines, 2,000 journal entries, 2,000 incoming payments and 5,000
// leads. Each is read from a fresh copy of its parsed answer (the copy not timed), then its
// records freed (timed apart: a reload frees the last records on the UI thread). Prints
// min/median/max in ms over the runs. What the first frame of a long list adds to that of a short
// one is, besides this, the transfer and the parse of the answer. The punches and the payments
// carry times read into local time: with TZ unset, glibc looks at the zone file again for every
// one of them (Qt calls tzset on each conversion), most of their reading. The program names the
// zone file in TZ at start-up; run with TZ=:/etc/localtime for its figures.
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
    measure<QList<zuvo::Punch>>("punch log 5000", bench::punchRows(5000), runs, [](Json answer) {
        return zuvo::punchesOf(takeObjectList(std::move(answer), "data"));
    });
    measure<zuvo::AttendanceSummary>("attendance summary 9300", bench::attendanceSummary(300, 31),
                                     runs, [](Json answer) {
                                         return zuvo::AttendanceSummary::fromJson(
                                             zuvo::requireObject(std::move(answer), "data"));
                                     });
    measure<QList<zuvo::LedgerLine>>("accounting ledger 5000", bench::ledgerLines(5000), runs,
                                     [](Json answer) { return zuvo::ledgerOf(answer); });
    measure<QList<zuvo::JournalEntry>>(
        "accounting journals 2000", bench::journalEntries(2000), runs,
        [](Json answer) { return zuvo::journalsOf(takeObjectList(std::move(answer), "data")); });
    measure<QList<zuvo::IncomingPayment>>(
        "payments 2000", bench::incomingPayments(2000), runs,
        [](Json answer) { return zuvo::paymentsOf(takeObjectList(std::move(answer), "data")); });
    measure<QList<zuvo::CrmLead>>("leads 5000", bench::crmLeads(5000), runs,
                                  [](Json answer) { return zuvo::crmLeadsOf(std::move(answer)); });
    return 0;
}
