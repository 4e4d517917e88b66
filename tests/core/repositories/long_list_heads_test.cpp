// Every long list's first rows come before the rest of its answer, read as the whole answer
// reads them.
#include "core/src/repositories/accounting_repository.h"
#include "core/src/repositories/attendance_repository.h"
#include "core/src/repositories/crm_repository.h"
#include "core/src/repositories/facility_money_repository.h"
#include "core/src/repositories/provider_order_repository.h"
#include "core/src/repositories/supplies_repository.h"
#include "tests/core/api/split_server.h"
#include "tests/core/repositories/repository_fixture.h"

#include <string>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

namespace {

// The sizeOf overloads reduce the different results to one row count. They must stay above counted
// and through: ordinary lookup in a template sees only the functions declared before it.
qsizetype sizeOf(const AttendanceSummary& summary) {
    return summary.employees.size();
}
template <class T> qsizetype sizeOf(const QList<T>& list) {
    return list.size();
}
// Counts the rows held in the page itself.
template <class T> qsizetype sizeOf(const Paged<T>& page) {
    return page.items.size();
}

// The number of rows of the list, its first rows' number going to first.
template <class T> std::function<void(T)> counted(std::function<void(qsizetype)> first) {
    // Turns a callback that takes a count into one that takes a list result. T has to be written
    // out at the call, as in counted<QList<Punch>>, because it cannot be deduced from the
    // argument.
    return [first](const T& value) { first(sizeOf(value)); };
}

// The repository is held until its call ends.
template <class Repo, class Call>
QCoro::Task<qsizetype> through(Repo repo, Call call, std::function<void(qsizetype)> first) {
    // counting passes a temporary repository, so a reference parameter here would be left dangling
    // at the first suspension.
    co_return sizeOf(co_await call(repo, std::move(first)));
}

using Count = std::function<QCoro::Task<qsizetype>(std::shared_ptr<ApiClient>,
                                                   std::function<void(qsizetype)>)>;

// Hides the repository type behind Count, so that one table can hold calls on different
// repositories. Repo is named by the caller and Call is deduced from the lambda.
template <class Repo, class Call> Count counting(Call call) {
    return [call](std::shared_ptr<ApiClient> api, std::function<void(qsizetype)> first) {
        return through(Repo(std::move(api), 12), call, std::move(first));
    };
}

// The path lists the keys that lead to the rows, outermost first: {"data", "employees"} means the
// employees list inside data.
struct Case {
    const char* name;
    ListPath path;
    Count count;
};

} // namespace

TEST(LongListHeadsTest, EachLongListGivesItsFirstRowsBeforeTheRestArrives) {
    // Each lambda names the result type twice over, in the call it picks and in counted, and the
    // two must agree for the callback to fit.
    const std::vector<Case> cases = {
        {"punch log", "data",
         counting<AttendanceRepository>([](const AttendanceRepository& r, auto first) {
             return r.logRecords(q("2026-03-01"), q("2026-03-31"), false,
                                 counted<QList<Punch>>(std::move(first)));
         })},
        {"attendance summary",
         {"data", "employees"},
         counting<AttendanceRepository>([](const AttendanceRepository& r, auto first) {
             return r.summaryRecord(q("2026-03-01"), q("2026-03-31"),
                                    counted<AttendanceSummary>(std::move(first)));
         })},
        {"journals", "data",
         counting<AccountingRepository>([](const AccountingRepository& r, auto first) {
             return r.journalRecords(counted<QList<JournalEntry>>(std::move(first)));
         })},
        {"ledger", "data",
         counting<AccountingRepository>([](const AccountingRepository& r, auto first) {
             return r.ledgerLines(7, counted<QList<LedgerLine>>(std::move(first)));
         })},
        {"payments inbox", "data",
         counting<FacilityMoneyRepository>([](const FacilityMoneyRepository& r, auto first) {
             return r.paymentRecords(std::nullopt,
                                     counted<QList<IncomingPayment>>(std::move(first)));
         })},
        {"supplies", "data",
         counting<SuppliesRepository>([](const SuppliesRepository& r, auto first) {
             return r.list(counted<QList<Supply>>(std::move(first)));
         })},
        {"leads", "data", counting<CrmRepository>([](const CrmRepository& r, auto first) {
             return r.leads({}, {}, counted<QList<CrmLead>>(std::move(first)));
         })},
        {"orders", "data",
         counting<ProviderOrderRepository>([](const ProviderOrderRepository& r, auto first) {
             return r.list({}, counted<Paged<Order>>(std::move(first)));
         })},
    };
    constexpr int kRows = 3000;
    Json rows = Json::array();
    for (int i = 0; i < kRows; ++i)
        rows.push_back({{"id", i + 1}, {"name", "اسم " + std::to_string(i)}});
    auto storage = std::make_shared<kit::FakeSecureStorage>();
    // Shared by the cases, while the client is made anew for each, because it needs the base URL
    // of that case's server.
    auto tokens = std::make_shared<TokenStorage>(storage);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because the wrapping below moves it into new objects and the next case needs the
        // bare rows again.
        Json answer = rows;
        // Goes from the innermost key outwards. For {"data", "employees"} the rows first become
        // {"employees":[...]} and then {"data":{"employees":[...]}}.
        for (auto key = c.path.keys().rbegin(); key != c.path.keys().rend(); ++key)
            answer = Json{{std::string(*key), std::move(answer)}};
        const QByteArray body = dumpJson(answer);
        // With more than 65536 bytes, a split at 8192 leaves over seven eighths of the body for
        // later, so first rows cannot come from an answer that was nearly complete.
        ASSERT_GT(body.size(), 64 * 1024);
        // The rest of the answer goes only once the first rows have been given.
        SplitServer split(body, 8 * 1024);
        // Empty until the callback runs, which tells "not called" apart from a count of zero.
        std::optional<qsizetype> first;
        // A reader that waited for the whole answer would not call back, send would not run, and
        // the call could not finish. Reaching the next line with the full count is therefore part
        // of the proof.
        const qsizetype whole = runTask(
            c.count(std::make_shared<ApiClient>(tokens, split.baseUrl()), [&](qsizetype count) {
                EXPECT_FALSE(first) << "given once";
                first = count;
                split.send();
            }));
        // The final result holds the whole list, the first rows included, and not merely what came
        // after them.
        EXPECT_EQ(whole, kRows);
        // An empty optional equals no number, so this also fails when the callback was not called.
        EXPECT_EQ(first, qsizetype(kFirstRows));
    }
}
