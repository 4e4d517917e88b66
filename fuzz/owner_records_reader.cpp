// The integrations' lists and secrets, and the owner's office answers: payroll with its hints,
// branches, branch accounts and the summary report.
#include "core/src/models/connect_records.h"
#include "core/src/models/owner_records.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

namespace {

// Requires each of the eight figures to be finite. The loop copies them into one list, so a figure
// added to AccountFigures has to be added here too, or it goes unchecked.
void checkFigures(const AccountFigures& f) {
    for (double value : {f.cash, f.salesCount, f.salesTotal, f.ordersCount, f.ordersCompleted,
                         f.ordersCompletedTotal, f.appointmentsCount, f.revenue})
        FUZZ_CHECK(std::isfinite(value));
}

} // namespace

// One input is offered to the readers in turn, whatever its shape. A refusal by one reader doesn't
// end the run, so the same JSON still reaches the others.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<QList<ApiKeyItem>> keys;
    // The lambda fills an optional declared outside it, so the result outlives the call. It is
    // dereferenced only after readsOrRefuses gave true, since a refusal leaves it empty.
    if (readsOrRefuses([&] { keys = apiKeysOf(*input); }))
        checkCopyEqual(*keys);
    std::optional<QList<WebhookItem>> hooks;
    if (readsOrRefuses([&] { hooks = webhooksOf(*input); }))
        checkCopyEqual(*hooks);
    std::optional<QList<WebhookDeliveryItem>> sent;
    if (readsOrRefuses([&] { sent = deliveriesOf(*input); }))
        for (const WebhookDeliveryItem& delivery : *sent)
            FUZZ_CHECK(!delivery.statusLabel().isEmpty() || delivery.status.isEmpty());
    // The secret itself is dropped: what counts is that the call either reads or refuses.
    readsOrRefuses([&] { issuedSecret(*input, "key"); });

    std::optional<PayrollMonth> month;
    if (readsOrRefuses([&] { month = PayrollMonth::fromJson(*input); })) {
        // NaN never equals itself, so finiteness is tested before the copy is checked.
        FUZZ_CHECK(std::isfinite(month->total) && std::isfinite(month->paid));
        checkCopyEqual(*month);
    }
    // payrollHintsOf takes a vector of rows, so only an array can be passed on. It is called
    // outside readsOrRefuses: rows of odd types, as in [1, null], have to be coped with, not
    // refused.
    if (input->is_array()) {
        std::vector<Json> rows(input->begin(), input->end());
        for (const PayrollHint& hint : payrollHintsOf(rows))
            FUZZ_CHECK(std::isfinite(hint.presentDays) && std::isfinite(hint.lateMinutes) &&
                       std::isfinite(hint.absentDays));
    }
    std::optional<Branches> branches;
    if (readsOrRefuses([&] { branches = Branches::fromJson(*input); }))
        checkCopyEqual(*branches);
    std::optional<BranchAccounts> accounts;
    if (readsOrRefuses([&] { accounts = BranchAccounts::fromJson(*input); })) {
        // The total may be absent while rows are present, so the rows are checked independently of
        // it.
        if (accounts->total)
            checkFigures(*accounts->total);
        for (const BranchAccount& row : accounts->rows)
            checkFigures(row.figures);
    }
    // The report never refuses: whatever does not read is left out.
    const SummaryReport report = SummaryReport::fromJson(*input);
    checkCopyEqual(report);
    // Tests for null, not for empty: a status of "" that is not null still needs a label that is
    // not null.
    for (const StatusCount& count : report.orders)
        FUZZ_CHECK(!reportStatusLabel(count.status).isNull() || count.status.isNull());
    // A figure is a number or a text, never both; money is a finite number or none.
    for (const ReportFigure& figure :
         {report.samples, report.approvedValues, report.criticalValues, report.salesCount})
        FUZZ_CHECK(!figure.number || figure.text.isEmpty());
    for (const ReportMoney& money : {report.collected, report.salesTotal})
        FUZZ_CHECK(!money || std::isfinite(*money));
    // A day may lack its total or its date, but a date that is present must be valid.
    for (const ReportDay& day : report.perDay)
        FUZZ_CHECK((!day.total || std::isfinite(*day.total)) && (!day.date || day.date->isValid()));
    return 0;
}
