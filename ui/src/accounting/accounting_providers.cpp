/*
 * Supplies the accounting screen with its data, one provider family per kind of record, each keyed
 * by facility id. A provider gets the facility's repository through its ref and passes it to a
 * loader coroutine, which awaits the repository and converts the answer to the screen's type where
 * needed. refreshAll invalidates these families together for one facility, and the text helpers at
 * the end format amounts for display.
 */
#include "ui/src/accounting/accounting_providers.h"

#include "core/src/fmt/fmt.h"
#include "core/src/providers_accounting.h"

namespace zuvo::accounting_screen {

using namespace Qt::Literals::StringLiterals;

namespace {

using Books = std::shared_ptr<AccountingRepository>;

// The repository pointer is taken by value in this and the other loaders: a coroutine keeps its
// parameters in its frame, so the repository stays alive across the co_await. A reference could
// dangle there.
QCoro::Task<AccountingSummary> loadSummary(Books books) {
    co_return AccountingSummary::fromData(co_await books->summary());
}
QCoro::Task<QList<Account>> loadAccounts(Books books) {
    co_return co_await books->accountRecords();
}
QCoro::Task<QList<Treasury>> loadTreasuries(Books books) {
    co_return treasuriesOf(co_await books->treasuries());
}
QCoro::Task<QList<Expense>> loadExpenses(Books books) {
    co_return co_await books->expenseRecords();
}
// A long journal's first entries show while the rest arrives (kit::early).
QCoro::Task<QList<JournalEntry>> loadJournals(Books books,
                                              std::function<void(QList<JournalEntry>)> first) {
    co_return co_await books->journalRecords(std::move(first));
}
QCoro::Task<QList<DayClosing>> loadClosings(Books books) {
    co_return closingsOf(co_await books->dayClosings());
}
QCoro::Task<IncomeStatement> loadPnl(Books books) {
    co_return IncomeStatement::fromData(co_await books->incomeStatement());
}
QCoro::Task<TrialBalance> loadTb(Books books) {
    co_return TrialBalance::fromData(co_await books->trialBalance());
}
QCoro::Task<BalanceSheet> loadBs(Books books) {
    co_return BalanceSheet::fromData(co_await books->balanceSheet());
}

template <class T> using Loader = QCoro::Task<T> (*)(Books);

// Turns a loader that needs only the repository into the function a provider family expects. T is
// deduced from the loader's return type, so a loader of the wrong type for its family fails to
// compile.
template <class T> auto from(Loader<T> load) {
    return [load](kit::Ref& ref, const qint64& facilityId) {
        return load(ref.watch(accountingRepositoryProvider(facilityId)));
    };
}

} // namespace

const kit::AsyncProviderFamily<AccountingSummary, qint64> accSummaryProvider{from(&loadSummary)};
const kit::AsyncProviderFamily<QList<Account>, qint64> accountsProvider{from(&loadAccounts)};
const kit::AsyncProviderFamily<QList<Treasury>, qint64> treasuriesProvider{from(&loadTreasuries)};
const kit::AsyncProviderFamily<QList<Expense>, qint64> expensesProvider{from(&loadExpenses)};
// Written out without from() because this loader takes a second argument, the callback for the
// early entries.
const kit::AsyncProviderFamily<QList<JournalEntry>, qint64> journalsProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return loadJournals(ref.watch(accountingRepositoryProvider(facilityId)),
                            kit::early<QList<JournalEntry>>(ref));
    }};
const kit::AsyncProviderFamily<QList<DayClosing>, qint64> closingsProvider{from(&loadClosings)};
const kit::AsyncProviderFamily<IncomeStatement, qint64> pnlProvider{from(&loadPnl)};
const kit::AsyncProviderFamily<TrialBalance, qint64> tbProvider{from(&loadTb)};
const kit::AsyncProviderFamily<BalanceSheet, qint64> bsProvider{from(&loadBs)};

// Only the given facility's entries are invalidated; other facilities keep theirs. A family added
// above must be added here too, or it would keep its old data after a refresh. The repository
// provider itself is not touched.
void refreshAll(kit::ProviderContainer& container, qint64 facilityId) {
    container.invalidate(accSummaryProvider(facilityId));
    container.invalidate(accountsProvider(facilityId));
    container.invalidate(treasuriesProvider(facilityId));
    container.invalidate(expensesProvider(facilityId));
    container.invalidate(journalsProvider(facilityId));
    container.invalidate(closingsProvider(facilityId));
    container.invalidate(pnlProvider(facilityId));
    container.invalidate(tbProvider(facilityId));
    container.invalidate(bsProvider(facilityId));
}

// A missing amount shows as a dash, so it can be told from a real figure.
QString moneyText(const Amount& amount) {
    return amount ? Fmt::money(*amount) : u"—"_s;
}

// Makes no dash for a missing amount, unlike moneyText; what is shown then is whatever numberOf
// gives.
QString wholeText(const Amount& amount) {
    return Fmt::n(numberOf(amount));
}

// Debit comes first, then credit, each behind its own Arabic letter; swapping the arguments would
// mislabel both.
QString debitCreditText(const Amount& debit, const Amount& credit) {
    return u"م: "_s + wholeText(debit) + u" | د: "_s + wholeText(credit);
}

} // namespace zuvo::accounting_screen
