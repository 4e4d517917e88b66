#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <string_view>
#include <vector>

// The books as the accounting answers carry them, read leniently: the server computes every
// figure, so a value of the wrong kind reads as empty, an amount that is no number as absent
// (shown "—", counted as 0), and a list entry that is no map is left out.
namespace zuvo {

// An amount: a JSON number, or a text that reads as one once trimmed; absent otherwise.
using Amount = std::optional<double>;
Amount bookAmount(const Json& obj, std::string_view key);
// An amount's number where it is tested or counted: 0 when it is absent.
inline double numberOf(const Amount& amount) {
    return amount.value_or(0.0);
}

// A JSON integer under key; anything else (2.0, "2") reads as absent.
std::optional<qint64> integerId(const Json& obj, std::string_view key);

struct AccountingSummary {
    Amount cashTotal;
    Amount monthProfit;
    Amount monthRevenue;
    Amount monthExpense;
    Amount receivables;
    Amount payables;

    static AccountingSummary fromData(const Json& data);
    bool operator==(const AccountingSummary&) const = default;
};

// A line of the income statement or the balance sheet.
struct ReportLine {
    QString code;
    QString nameAr;
    Amount balance;

    bool operator==(const ReportLine&) const = default;
};

struct IncomeStatement {
    QString from; // the period's bounds, as sent
    QString to;
    QList<ReportLine> revenues;
    Amount totalRevenue;
    QList<ReportLine> expenses;
    Amount totalExpense;
    Amount netProfit;

    static IncomeStatement fromData(const Json& data);
    bool operator==(const IncomeStatement&) const = default;
};

struct TrialLine {
    QString code;
    QString nameAr;
    Amount debit;
    Amount credit;

    bool operator==(const TrialLine&) const = default;
};

struct TrialBalance {
    bool balanced = false; // only JSON true
    QList<TrialLine> accounts;
    Amount totalDebit;
    Amount totalCredit;

    static TrialBalance fromData(const Json& data);
    bool operator==(const TrialBalance&) const = default;
};

struct BalanceSheet {
    QString asOf;
    bool balanced = false; // only JSON true
    QList<ReportLine> assets;
    QList<ReportLine> liabilities;
    QList<ReportLine> equity;
    Amount totalAssets;
    Amount netIncome;
    Amount totalLiabilitiesAndEquity;

    static BalanceSheet fromData(const Json& data);
    bool operator==(const BalanceSheet&) const = default;
};

struct Account {
    enum class Kind { asset, liability, equity, revenue, expense, other };

    std::optional<qint64> id; // without it no ledger opens and no entry can name it
    QString code;
    QString nameAr;
    QString type; // as sent, for display
    Kind kind = Kind::other;
    Amount balance;
    bool active = false; // only JSON true

    static Account fromJson(const Json& value);
    // Offered in the expense voucher: an active expense account.
    bool isExpenseAccount() const { return kind == Kind::expense && active; }
    bool operator==(const Account&) const = default;
};
QList<Account> chartAccountsOf(const std::vector<Json>& rows);

struct JournalLine {
    QString accountCode;
    QString accountName;
    Amount debit;
    Amount credit;

    bool operator==(const JournalLine&) const = default;
};

struct JournalEntry {
    enum class Status { posted, reversed, other };

    std::optional<qint64> id;
    QString entryNo;
    QString description;
    QString entryDate;
    Status status = Status::other;
    QString sourceType;
    QList<JournalLine> lines;

    static JournalEntry fromJson(const Json& value);
    bool operator==(const JournalEntry&) const = default;
};
QList<JournalEntry> journalsOf(const std::vector<Json>& rows);

// One row of an account's ledger.
struct LedgerLine {
    QString description;
    QString entryNo;
    QString date;
    Amount debit;
    Amount credit;
    Amount balance;

    bool operator==(const LedgerLine&) const = default;
};
// The rows under the ledger answer's data; none when absent or null, RecordError when it is
// anything but a list of maps.
QList<LedgerLine> ledgerOf(const Json& answer);

struct Treasury {
    std::optional<qint64> id;
    QString name;
    bool cash = false; // kind "cash"; any other kind is shown as a bank
    Amount balance;
    QString balanceText; // balance exactly as sent; "0" when absent

    static Treasury fromJson(const Json& value);
    bool operator==(const Treasury&) const = default;
};
QList<Treasury> treasuriesOf(const std::vector<Json>& rows);
// The treasuries' rows of a transfer's answer (`treasuries`, read as takeObjectList reads it).
std::vector<Json> treasuryRowsOf(Json answer);

struct DayClosing {
    QString treasuryName;
    QString closeDate;
    Amount expected;
    Amount counted;
    Amount difference;

    bool operator==(const DayClosing&) const = default;
};
QList<DayClosing> closingsOf(const std::vector<Json>& rows);

struct Expense {
    std::optional<qint64> id;
    QString accountName;
    Amount amount;
    QString expenseNo;
    QString expenseDate;
    QString treasuryName;
    std::optional<QString> notes; // absent or null: none

    bool operator==(const Expense&) const = default;
};
// The rows under the expenses answer's data; none when absent. Fails with RecordError when data
// is another value.
QList<Expense> expensesOf(const Json& answer);

} // namespace zuvo
