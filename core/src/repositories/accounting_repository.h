#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/accounting.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zuvo {

struct NewTreasury {
    QString kind; // "cash" or "bank"
    QString name;
    double openingBalance = 0;
};

struct TreasuryTransfer {
    qint64 fromTreasuryId = 0;
    qint64 toTreasuryId = 0;
    double amount = 0;
    std::optional<QString> note; // sent only when given
};

struct NewExpense {
    qint64 accountId = 0;
    qint64 treasuryId = 0;
    double amount = 0;
    std::optional<QString> vendorName; // sent only when given
    std::optional<QString> notes;      // sent only when given
};

struct DayClose {
    qint64 treasuryId = 0;
    double countedBalance = 0;
    std::optional<QString> note; // sent only when given
};

// One line of a manual journal entry: the account, then its amount as the debit or the credit.
struct PostedLine {
    enum class Side { debit, credit };
    qint64 accountId = 0;
    Side side = Side::debit;
    double amount = 0;
};
Json bodyOf(const PostedLine& line);

// The facility's books on the server: the chart, ledgers, journal entries, treasuries,
// transfers, expenses, day closings and the reports. The server posts every entry; this only
// builds the requests. Objects are the map under data, rows the maps of the list under data.
class AccountingRepository {
public:
    AccountingRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    QCoro::Task<Json> summary() const;
    // The long lists as records, decoded and read off the UI thread: the chart, the journal
    // entries and an account's ledger, from the same requests as accounts(), journals() and
    // accountLedger().
    QCoro::Task<QList<Account>> accountRecords() const;
    // With first, a long answer's first entries go to it while the rest arrives (ApiClient's
    // ListHead); the entries returned, or the failure, are those of the whole answer.
    QCoro::Task<QList<JournalEntry>>
    journalRecords(std::function<void(QList<JournalEntry>)> first = {}) const;
    QCoro::Task<QList<LedgerLine>> ledgerLines(qint64 accountId) const;
    // As journalRecords: an account's first lines go to first while the rest arrives.
    QCoro::Task<QList<LedgerLine>> ledgerLines(qint64 accountId,
                                               std::function<void(QList<LedgerLine>)> first) const;
    QCoro::Task<std::vector<Json>> accounts() const;
    QCoro::Task<Json> saveAccount(QString code, QString nameAr, QString type) const;
    // The whole answer, decoded off the UI thread: a ledger may be long.
    QCoro::Task<Json> accountLedger(qint64 accountId) const;
    QCoro::Task<std::vector<Json>> journals() const;
    // lines: the line objects in their order (a manual entry's debit first).
    QCoro::Task<Json> postJournal(QString description, std::vector<PostedLine> lines) const;
    QCoro::Task<Json> reverseJournal(qint64 journalId) const;
    QCoro::Task<std::vector<Json>> treasuries() const;
    // The updated treasuries.
    QCoro::Task<std::vector<Json>> saveTreasury(NewTreasury treasury) const;
    // The updated treasuries, under the answer's treasuries.
    QCoro::Task<std::vector<Json>> transfer(TreasuryTransfer transfer) const;
    QCoro::Task<Json> expenses() const;
    // The same vouchers as records, decoded and read off the UI thread.
    QCoro::Task<QList<Expense>> expenseRecords() const;
    // Every expense goes with the category "other".
    QCoro::Task<Json> addExpense(NewExpense expense) const;
    QCoro::Task<Json> deleteExpense(qint64 expenseId) const;
    QCoro::Task<std::vector<Json>> dayClosings() const;
    // The closing's difference as the server worked it out.
    QCoro::Task<Amount> closeDay(DayClose closing) const;
    QCoro::Task<std::vector<Json>> doctorShares() const;
    QCoro::Task<Json> incomeStatement() const;
    QCoro::Task<Json> trialBalance() const;
    QCoro::Task<Json> balanceSheet() const;

private:
    QString path(const QString& tail) const { return base_ + tail; }

    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
