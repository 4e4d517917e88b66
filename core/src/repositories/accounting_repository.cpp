/*
 * Maps each accounting operation of one facility to an HTTP request under a common base path. A
 * method builds its path and body, starts the call on the API client and hands the pending task to
 * a helper that shapes the answer. Several lists can be read in two ways from the same address: as
 * raw JSON rows, or as typed records through a parse function given to getRead. The methods are
 * const and store no answer, so each call asks the client anew.
 */
#include "core/src/repositories/accounting_repository.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/taken_list.h"
#include "core/src/repositories/office_answers.h"

namespace zuvo {

using office_answers::objectFrom;
using office_answers::rowsFrom;
using office_answers::rowsRead;
using office_answers::wholeFrom;

namespace {

// The unused api parameter lives in the coroutine frame and keeps the client alive until the call
// has ended. The rows are taken from the answer by treasuryRowsOf, which transfer() relies on.
QCoro::Task<std::vector<Json>> treasuryRowsFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                                QCoro::Task<Json> call) {
    co_return treasuryRowsOf(co_await std::move(call));
}

// A closing's answer: the counted balance less the expected one, absent when not sent.
QCoro::Task<Amount> differenceFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                   QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    // The service works out the difference and this side only reads it: 950 counted against 1000
    // expected arrives as -50.
    co_return bookAmount(answer, "difference");
}

} // namespace

// For facility 7 the base is "/provider/7/accounting". It is built from the parameter, not from
// facilityId_, so it does not depend on the order in which the members are declared.
AccountingRepository::AccountingRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId) +
            QStringLiteral("/accounting")) {}

QCoro::Task<Json> AccountingRepository::summary() const {
    return objectFrom(api_, api_->get(path(QStringLiteral("/summary"))));
}

// Same address as accounts(), but the rows are taken out of "data" and turned into Account
// records. The parse function captures nothing, so it does not depend on this repository still
// existing when it runs.
QCoro::Task<QList<Account>> AccountingRepository::accountRecords() const {
    return api_->getRead<QList<Account>>(
        path(QStringLiteral("/accounts")), std::nullopt,
        [](Json answer) { return chartAccountsOf(takeObjectList(std::move(answer), "data")); });
}

// The callback is passed on through firstRows; the task itself still gives the list parsed from
// the answer.
QCoro::Task<QList<JournalEntry>>
AccountingRepository::journalRecords(std::function<void(QList<JournalEntry>)> first) const {
    return api_->getRead<QList<JournalEntry>>(
        path(QStringLiteral("/journals")), std::nullopt,
        [](Json answer) { return journalsOf(takeObjectList(std::move(answer), "data")); },
        firstRows(std::move(first)));
}

// An empty function stands for no callback, so both overloads share one request and firstRows has
// to accept an empty one.
QCoro::Task<QList<LedgerLine>> AccountingRepository::ledgerLines(qint64 accountId) const {
    return ledgerLines(accountId, {});
}

QCoro::Task<QList<LedgerLine>>
AccountingRepository::ledgerLines(qint64 accountId,
                                  std::function<void(QList<LedgerLine>)> first) const {
    // Unlike the account and journal lists, the whole answer goes to ledgerOf, without taking
    // "data" out first. Account 12 is read from "/accounts/12/ledger" under the base.
    return api_->getRead<QList<LedgerLine>>(
        path(QStringLiteral("/accounts/") + QString::number(accountId) + QStringLiteral("/ledger")),
        std::nullopt, [](Json answer) { return ledgerOf(answer); }, firstRows(std::move(first)));
}

QCoro::Task<std::vector<Json>> AccountingRepository::accounts() const {
    return rowsRead(api_, path(QStringLiteral("/accounts")), std::nullopt);
}

QCoro::Task<Json> AccountingRepository::saveAccount(QString code, QString nameAr,
                                                    QString type) const {
    Json body = Json::object();
    body["code"] = toStd(code);
    body["name_ar"] = toStd(nameAr);
    body["type"] = toStd(type);
    return objectFrom(api_, api_->post(path(QStringLiteral("/accounts")), std::move(body)));
}

// The same address as ledgerLines(), with a parse function that returns its input, so the caller
// gets the JSON unconverted.
QCoro::Task<Json> AccountingRepository::accountLedger(qint64 accountId) const {
    return wholeFrom(
        api_, api_->getRead<Json>(path(QStringLiteral("/accounts/") + QString::number(accountId) +
                                       QStringLiteral("/ledger")),
                                  std::nullopt, [](Json answer) { return answer; }));
}

QCoro::Task<std::vector<Json>> AccountingRepository::journals() const {
    return rowsRead(api_, path(QStringLiteral("/journals")), std::nullopt);
}

// The side decides which key is written, and the amount keeps its sign. A credit of 250 on account
// 12 becomes {"account_id":12,"credit":250}, with no "debit" key at all.
Json bodyOf(const PostedLine& line) {
    Json body = Json::object();
    body["account_id"] = line.accountId;
    body[line.side == PostedLine::Side::debit ? "debit" : "credit"] = line.amount;
    return body;
}

QCoro::Task<Json> AccountingRepository::postJournal(QString description,
                                                    std::vector<PostedLine> lines) const {
    Json body = Json::object();
    body["description"] = toStd(description);
    // Made an array explicitly: a default Json is null, and an empty set of lines would then be
    // sent as null instead of []. The lines keep the caller's order.
    Json list = Json::array();
    for (const PostedLine& line : lines)
        list.push_back(bodyOf(line));
    body["lines"] = std::move(list);
    return wholeFrom(api_, api_->post(path(QStringLiteral("/journals")), std::move(body)));
}

// The request has no body; the journal to reverse is named by the path alone, as in
// "/journals/31/reverse".
QCoro::Task<Json> AccountingRepository::reverseJournal(qint64 journalId) const {
    return wholeFrom(api_,
                     api_->post(path(QStringLiteral("/journals/") + QString::number(journalId) +
                                     QStringLiteral("/reverse"))));
}

QCoro::Task<std::vector<Json>> AccountingRepository::treasuries() const {
    return rowsRead(api_, path(QStringLiteral("/treasuries")), std::nullopt);
}

// The answer to the creation is itself read as rows, so the caller gets a list back and not a
// single treasury.
QCoro::Task<std::vector<Json>> AccountingRepository::saveTreasury(NewTreasury treasury) const {
    Json body = Json::object();
    body["name"] = toStd(treasury.name);
    body["kind"] = toStd(treasury.kind);
    body["opening_balance"] = treasury.openingBalance;
    return rowsFrom(api_, api_->post(path(QStringLiteral("/treasuries")), std::move(body)));
}

QCoro::Task<std::vector<Json>> AccountingRepository::transfer(TreasuryTransfer transfer) const {
    Json body = Json::object();
    body["from_treasury_id"] = transfer.fromTreasuryId;
    body["to_treasury_id"] = transfer.toTreasuryId;
    body["amount"] = transfer.amount;
    // Without a note the key is left out; a note that is present but empty is still sent as an
    // empty text.
    if (transfer.note)
        body["note"] = toStd(*transfer.note);
    return treasuryRowsFrom(api_, api_->post(path(QStringLiteral("/transfers")), std::move(body)));
}

QCoro::Task<Json> AccountingRepository::expenses() const {
    return wholeFrom(api_, api_->get(path(QStringLiteral("/expenses"))));
}

// Reads the same address as expenses(), but gives typed records; expensesOf receives the whole
// answer, not just a list taken from it.
QCoro::Task<QList<Expense>> AccountingRepository::expenseRecords() const {
    return api_->getRead<QList<Expense>>(path(QStringLiteral("/expenses")), std::nullopt,
                                         [](Json answer) { return expensesOf(answer); });
}

QCoro::Task<Json> AccountingRepository::addExpense(NewExpense expense) const {
    Json body = Json::object();
    body["account_id"] = expense.accountId;
    body["treasury_id"] = expense.treasuryId;
    body["amount"] = expense.amount;
    // The category is fixed here, so every expense added through this method is sent as "other"
    // whatever the caller fills in.
    body["category"] = "other";
    // Vendor and notes are independent of each other, and each key appears only when its value was
    // given.
    if (expense.vendorName)
        body["vendor_name"] = toStd(*expense.vendorName);
    if (expense.notes)
        body["notes"] = toStd(*expense.notes);
    return objectFrom(api_, api_->post(path(QStringLiteral("/expenses")), std::move(body)));
}

QCoro::Task<Json> AccountingRepository::deleteExpense(qint64 expenseId) const {
    return wholeFrom(api_,
                     api_->del(path(QStringLiteral("/expenses/") + QString::number(expenseId))));
}

QCoro::Task<std::vector<Json>> AccountingRepository::dayClosings() const {
    return rowsRead(api_, path(QStringLiteral("/day-closings")), std::nullopt);
}

// Two helpers are chained: objectFrom shapes the answer to the post, then differenceFrom awaits
// that and picks out one amount. The caller sees nothing else of the closing; dayClosings() reads
// the list.
QCoro::Task<Amount> AccountingRepository::closeDay(DayClose closing) const {
    Json body = Json::object();
    body["treasury_id"] = closing.treasuryId;
    body["counted_balance"] = closing.countedBalance;
    if (closing.note)
        body["note"] = toStd(*closing.note);
    return differenceFrom(
        api_, objectFrom(api_, api_->post(path(QStringLiteral("/day-closings")), std::move(body))));
}

QCoro::Task<std::vector<Json>> AccountingRepository::doctorShares() const {
    return rowsRead(api_, path(QStringLiteral("/doctor-shares")), std::nullopt);
}

// The three reports differ only in their path. No period or other filter is sent, so what a report
// covers is up to the service.
QCoro::Task<Json> AccountingRepository::incomeStatement() const {
    return objectFrom(api_, api_->get(path(QStringLiteral("/reports/income-statement"))));
}

QCoro::Task<Json> AccountingRepository::trialBalance() const {
    return objectFrom(api_, api_->get(path(QStringLiteral("/reports/trial-balance"))));
}

QCoro::Task<Json> AccountingRepository::balanceSheet() const {
    return objectFrom(api_, api_->get(path(QStringLiteral("/reports/balance-sheet"))));
}

} // namespace zuvo
