// The accounting answers' readers: summary, reports, chart, journals, ledger, treasuries,
// closings and expenses: lenient within a row; the row lists refuse what is not a list of maps.
#include "core/src/json/record_reader.h"
#include "core/src/models/accounting.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

namespace {

void checkAmount(const Amount& amount) {
    if (amount)
        FUZZ_CHECK(std::isfinite(*amount));
}

qsizetype lengthOf(const Json& obj, std::string_view key) {
    const Json* list = field(obj, key);
    return list && list->is_array() ? qsizetype(list->size()) : 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    const AccountingSummary summary = AccountingSummary::fromData(*input);
    checkCopyEqual(summary);
    checkAmount(summary.monthProfit);
    const IncomeStatement statement = IncomeStatement::fromData(*input);
    checkCopyEqual(statement);
    FUZZ_CHECK(statement.revenues.size() <= lengthOf(*input, "revenues"));
    for (const ReportLine& line : statement.revenues)
        checkAmount(line.balance);
    const TrialBalance trial = TrialBalance::fromData(*input);
    checkCopyEqual(trial);
    FUZZ_CHECK(!trial.balanced || isExactlyTrue(*input, "balanced"));
    checkCopyEqual(BalanceSheet::fromData(*input));

    // A transfer's answer: its treasuries' rows, or a refusal.
    readsOrRefuses([&] { checkCopyEqual(treasuriesOf(treasuryRowsOf(*input))); });

    // The row readers take the rows the repository has read: objects only.
    std::vector<Json> rows;
    try {
        rows = objectList(*input, "data");
    } catch (const RecordError&) {
        return 0;
    }
    checkCopyEqual(chartAccountsOf(rows));
    checkCopyEqual(journalsOf(rows));
    checkCopyEqual(treasuriesOf(rows));
    checkCopyEqual(closingsOf(rows));
    const QList<LedgerLine> ledger = ledgerOf(*input);
    checkCopyEqual(ledger);
    FUZZ_CHECK(ledger.size() == qsizetype(rows.size()));
    const QList<Expense> expenses = expensesOf(*input);
    checkCopyEqual(expenses);
    FUZZ_CHECK(expenses.size() == qsizetype(rows.size()));
    for (const Expense& expense : expenses)
        checkAmount(expense.amount);
    return 0;
}
