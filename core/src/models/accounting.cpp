/*
 * Turns the JSON of the accounting answers into plain records. Amounts pass through bookAmount and
 * ids through integerId, which yield nullopt for a value of the wrong kind, so one odd field does
 * not cost the whole record. Lists pass through readAll with a small reader for each row. Where
 * texts repeat down a list, one SharedTexts lives for the length of the call and is handed by
 * reference to the row readers. Totals, differences and balanced flags are taken as sent, not
 * worked out from the lines.
 */
#include "core/src/models/accounting.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/shared_texts.h"
#include "core/src/models/taken_list.h"

#include <cmath>

namespace zuvo {

namespace {

// Serves both the income statement and the balance sheet, whose lines have the same three fields.
// The braces fill ReportLine by position, so the order here must follow the struct.
QList<ReportLine> reportLines(const Json& data, std::string_view key) {
    return readAll<QList<ReportLine>>(mapsOf(data, key), [](const Json* line) {
        return ReportLine{textOf(*line, "code"), textOf(*line, "name_ar"),
                          bookAmount(*line, "balance")};
    });
}

// The match is exact and case-sensitive: "expense" gives Kind::expense, while "Expense" or an
// empty text gives Kind::other.
Account::Kind kindOf(const QString& type) {
    using Kind = Account::Kind;
    if (type == u"asset")
        return Kind::asset;
    if (type == u"liability")
        return Kind::liability;
    if (type == u"equity")
        return Kind::equity;
    if (type == u"revenue")
        return Kind::revenue;
    if (type == u"expense")
        return Kind::expense;
    return Kind::other;
}

} // namespace

// A number is taken as it is and a text is trimmed and parsed, so " 12.5 " gives 12.5, while "abc"
// and "1,234" give nullopt.
Amount bookAmount(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return std::nullopt;
    // Starting from NAN lets a bool, list or map skip both branches and be turned away by the
    // isfinite test below.
    double amount = NAN;
    if (value->is_number()) {
        amount = value->get<double>();
    } else if (value->is_string()) {
        bool ok = false;
        amount = toQString(value->get_ref<const std::string&>()).trimmed().toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    if (!std::isfinite(amount))
        return std::nullopt;
    return amount;
}

std::optional<qint64> integerId(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return std::nullopt;
    // is_number_integer is true for unsigned values too, so they are excluded here and go through
    // the range check in the next branch.
    if (value->is_number_integer() && !value->is_number_unsigned())
        return value->get<qint64>();
    // The parser stores non-negative integers as unsigned, so ordinary ids arrive here. A value
    // above INT64_MAX, such as 9223372036854775808, would turn negative in the cast and is read as
    // absent instead.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() <= std::uint64_t(INT64_MAX))
        return qint64(value->get<std::uint64_t>());
    return std::nullopt;
}

AccountingSummary AccountingSummary::fromData(const Json& data) {
    // Filled by position, and all six fields have the same type: a swapped pair would still
    // compile and show the wrong figure, so keep the order of the struct.
    return {bookAmount(data, "cash_total"),    bookAmount(data, "month_profit"),
            bookAmount(data, "month_revenue"), bookAmount(data, "month_expense"),
            bookAmount(data, "receivables"),   bookAmount(data, "payables")};
}

IncomeStatement IncomeStatement::fromData(const Json& data) {
    IncomeStatement statement;
    statement.from = textOf(data, "from");
    statement.to = textOf(data, "to");
    statement.revenues = reportLines(data, "revenues");
    statement.totalRevenue = bookAmount(data, "total_revenue");
    statement.expenses = reportLines(data, "expenses");
    statement.totalExpense = bookAmount(data, "total_expense");
    statement.netProfit = bookAmount(data, "net_profit");
    return statement;
}

TrialBalance TrialBalance::fromData(const Json& data) {
    TrialBalance balance;
    balance.balanced = isExactlyTrue(data, "balanced");
    // The debit and credit of a line stay separate optionals, so a column that was not sent
    // remains distinguishable from a zero.
    for (const Json* line : mapsOf(data, "accounts"))
        balance.accounts.append({textOf(*line, "code"), textOf(*line, "name_ar"),
                                 bookAmount(*line, "debit"), bookAmount(*line, "credit")});
    balance.totalDebit = bookAmount(data, "total_debit");
    balance.totalCredit = bookAmount(data, "total_credit");
    return balance;
}

BalanceSheet BalanceSheet::fromData(const Json& data) {
    BalanceSheet sheet;
    sheet.asOf = textOf(data, "as_of");
    sheet.balanced = isExactlyTrue(data, "balanced");
    sheet.assets = reportLines(data, "assets");
    sheet.liabilities = reportLines(data, "liabilities");
    sheet.equity = reportLines(data, "equity");
    sheet.totalAssets = bookAmount(data, "total_assets");
    sheet.netIncome = bookAmount(data, "net_income");
    sheet.totalLiabilitiesAndEquity = bookAmount(data, "total_liabilities_and_equity");
    return sheet;
}

Account Account::fromJson(const Json& value) {
    Account account;
    account.id = integerId(value, "id");
    account.code = textOf(value, "code");
    account.nameAr = textOf(value, "name_ar");
    account.type = textOf(value, "type");
    // Derived from the text just read, so type must be set first. An unknown type keeps its
    // wording in type while kind becomes other, which also keeps the account out of
    // isExpenseAccount.
    account.kind = kindOf(account.type);
    account.balance = bookAmount(value, "balance");
    account.active = isExactlyTrue(value, "is_active");
    return account;
}

QList<Account> chartAccountsOf(const std::vector<Json>& rows) {
    return readAll<QList<Account>>(rows, [](const Json& row) { return Account::fromJson(row); });
}

namespace {

// texts: shared across the entries of one list, whose dates, sources and accounts repeat.
JournalEntry journalOf(const Json& value, SharedTexts& texts) {
    using Status = JournalEntry::Status;
    JournalEntry entry;
    entry.id = integerId(value, "id");
    entry.entryNo = textOf(value, "entry_no");
    entry.description = textOf(value, "description");
    entry.entryDate = texts.of(value, "entry_date");
    const QString status = texts.of(value, "status");
    // The status text itself is not kept in the entry, so all values besides "posted" and
    // "reversed" end up alike as Status::other.
    entry.status = status == u"posted"     ? Status::posted
                   : status == u"reversed" ? Status::reversed
                                           : Status::other;
    entry.sourceType = texts.of(value, "source_type");
    // The same texts object goes down into the lines, so an account name is shared between entries
    // and not just within one.
    entry.lines = readAll<QList<JournalLine>>(mapsOf(value, "lines"), [&texts](const Json* line) {
        return JournalLine{texts.of(*line, "account_code"), texts.of(*line, "account_name"),
                           bookAmount(*line, "debit"), bookAmount(*line, "credit")};
    });
    return entry;
}

} // namespace

JournalEntry JournalEntry::fromJson(const Json& value) {
    // A single entry still gains from sharing, since its own lines may name the same account
    // twice.
    SharedTexts texts;
    return journalOf(value, texts);
}

QList<JournalEntry> journalsOf(const std::vector<Json>& rows) {
    SharedTexts texts;
    return readAll<QList<JournalEntry>>(
        rows, [&texts](const Json& row) { return journalOf(row, texts); });
}

QList<LedgerLine> ledgerOf(const Json& answer) {
    // Absent or null: no movements; any other shape is a broken answer, not an empty ledger.
    const std::vector<const Json*> rows = objectListView(answer, "data");
    // An account's lines repeat their dates; their descriptions mostly name one entry each.
    SharedTexts texts;
    // rows holds pointers into answer, not copies, so answer must stay alive and unchanged until
    // this read is done.
    return readAll<QList<LedgerLine>>(rows, [&texts](const Json* row) {
        return LedgerLine{textOf(*row, "description"), textOf(*row, "entry_no"),
                          texts.of(*row, "date"),      bookAmount(*row, "debit"),
                          bookAmount(*row, "credit"),  bookAmount(*row, "balance")};
    });
}

Treasury Treasury::fromJson(const Json& value) {
    Treasury treasury;
    treasury.id = integerId(value, "id");
    treasury.name = textOf(value, "name");
    treasury.cash = textOf(value, "kind") == u"cash";
    treasury.balance = bookAmount(value, "balance");
    // The field is read a second time for its wording: "12.50" gives balance 12.5 and balanceText
    // "12.50". A text that is no number leaves balance absent but is still kept in balanceText,
    // and a missing field gives an absent balance with the text "0".
    const Json* balance = field(value, "balance");
    treasury.balanceText = balance ? textForm(*balance) : QStringLiteral("0");
    return treasury;
}

std::vector<Json> treasuryRowsOf(Json answer) {
    // answer is taken by value and moved on, so a caller that moves its answer in avoids copying
    // the rows.
    return takeObjectList(std::move(answer), "treasuries");
}

QList<Treasury> treasuriesOf(const std::vector<Json>& rows) {
    return readAll<QList<Treasury>>(rows, [](const Json& row) { return Treasury::fromJson(row); });
}

QList<DayClosing> closingsOf(const std::vector<Json>& rows) {
    return readAll<QList<DayClosing>>(rows, [](const Json& row) {
        // Filled by position. The difference is the server's own figure, not counted minus
        // expected.
        return DayClosing{textOf(row, "treasury_name"), textOf(row, "close_date"),
                          bookAmount(row, "expected_balance"), bookAmount(row, "counted_balance"),
                          bookAmount(row, "difference")};
    });
}

QList<Expense> expensesOf(const Json& answer) {
    // Accounts, dates and treasuries repeat down the vouchers.
    SharedTexts texts;
    const auto read = [&texts](const Json* entry) {
        const Json& row = *entry;
        Expense expense;
        expense.id = integerId(row, "id");
        expense.accountName = texts.of(row, "account_name");
        expense.amount = bookAmount(row, "amount");
        expense.expenseNo = textOf(row, "expense_no");
        expense.expenseDate = texts.of(row, "expense_date");
        expense.treasuryName = texts.of(row, "treasury_name");
        // notes is set only when the field is there, so an empty note that was sent stays distinct
        // from no note.
        if (const Json* notes = field(row, "notes"))
            expense.notes = textForm(*notes);
        return expense;
    };
    return readAll<QList<Expense>>(objectListView(answer, "data"), read);
}

} // namespace zuvo
