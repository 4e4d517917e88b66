/*
 * Runs small JSON answers through the accounting readers and checks what each value turns into.
 * Doubtful single values fall back to nullopt, false or an empty list, while expense and ledger
 * data of the wrong shape raises RecordError. Odd inputs are written inline and go through parsed;
 * the fuller journal, expense, ledger and closing answers come from the shared test support, so
 * the sizes and amounts expected of them must change together with that data.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/accounting.h"
#include "tests/support/core/accounting_routes.h"
#include "tests/support/core/json_text.h"

#include <gtest/gtest.h>

using namespace zuvo;

namespace {

using zuvo::test::parsed;

} // namespace

// Text is accepted as an amount once the blanks around it are dropped, so " 7.25 " gives 7.25. The
// words "inf" and "nan" are refused although common number parsers take them, since one such value
// would spoil every sum it enters.
TEST(AccountingRecordsTest, AmountsAreNumbersOrNumericTexts) {
    struct Row {
        const char* json;
        Amount expected;
    };
    const Row rows[] = {
        {R"({"v":12})", 12.0},
        {R"({"v":-3.5})", -3.5},
        {R"({"v":" 7.25 "})", 7.25},
        {R"({"v":"-320"})", -320.0},
        {R"({"v":"x"})", std::nullopt},
        {R"({"v":""})", std::nullopt},
        {R"({"v":null})", std::nullopt},
        {R"({})", std::nullopt},
        {R"({"v":true})", std::nullopt},
        {R"({"v":[1]})", std::nullopt},
        {R"({"v":"inf"})", std::nullopt},
        {R"({"v":"nan"})", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ(bookAmount(parsed(row.json), "v"), row.expected) << row.json;
    // Where a plain number is needed, an absent amount counts as zero.
    EXPECT_EQ(numberOf(std::nullopt), 0.0);
}

TEST(AccountingRecordsTest, FlagsAndIdsCountOnlyInTheirOwnKind) {
    // An id counts only as a JSON integer: the text "2" and the fraction form 3.0 both leave it
    // unset, yet the rows stay in the list.
    const QList<Account> accounts = chartAccountsOf({
        parsed(R"({"id":1,"type":"expense","is_active":true})"),
        parsed(R"({"id":"2","type":"expense","is_active":"true"})"),
        parsed(R"({"id":3.0,"type":"expense"})"),
        parsed(R"({"id":4,"type":"Expense","is_active":true})"),
    });
    ASSERT_EQ(accounts.size(), 4);
    EXPECT_EQ(accounts[0].id, 1);
    EXPECT_TRUE(accounts[0].isExpenseAccount());
    EXPECT_EQ(accounts[1].id, std::nullopt);
    EXPECT_FALSE(accounts[1].active);
    EXPECT_EQ(accounts[2].id, std::nullopt);
    EXPECT_FALSE(accounts[2].isExpenseAccount()); // is_active absent
    EXPECT_FALSE(accounts[3].isExpenseAccount()); // the type compares exactly
    EXPECT_EQ(accounts[3].type, QStringLiteral("Expense"));

    EXPECT_TRUE(TrialBalance::fromData(parsed(R"({"balanced":true})")).balanced);
    // A text, a number and a missing key must all read as not balanced, in both reports.
    for (const char* odd : {R"({"balanced":"true"})", R"({"balanced":1})", R"({})"}) {
        EXPECT_FALSE(TrialBalance::fromData(parsed(odd)).balanced) << odd;
        EXPECT_FALSE(BalanceSheet::fromData(parsed(odd)).balanced) << odd;
    }
}

TEST(AccountingRecordsTest, ListsKeepTheServersOrderAndSkipWhatIsNoMap) {
    // Numbers in text fields become their digits, so 20261217 reads as "20261217" and code 4100 as
    // "4100". The bare 5 among the revenues is skipped, which leaves two lines of three, and the
    // text given for expenses reads as an empty list.
    const IncomeStatement statement = IncomeStatement::fromData(
        parsed(R"({"from":"2026-12-01","to":20261217,"revenues":[{"code":4100,"name_ar":"أ",
            "balance":"1"},5,{"code":"4200"}],"expenses":"none"})"));
    EXPECT_EQ(statement.from, QStringLiteral("2026-12-01"));
    EXPECT_EQ(statement.to, QStringLiteral("20261217"));
    ASSERT_EQ(statement.revenues.size(), 2);
    EXPECT_EQ(statement.revenues[0],
              (ReportLine{QStringLiteral("4100"), QStringLiteral("أ"), 1.0}));
    EXPECT_EQ(statement.revenues[1].code, QStringLiteral("4200"));
    EXPECT_TRUE(statement.expenses.isEmpty());
    // The total stays unset when the answer lacks it; it is not added up from the lines, though
    // the first one has a balance of 1.
    EXPECT_EQ(statement.totalRevenue, std::nullopt);

    const QList<JournalEntry> entries =
        journalsOf(objectList(test::accounting::journalsAnswer(), "data"));
    // The size is asserted, not just expected, because indexing a QList past its end is undefined.
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].status, JournalEntry::Status::posted);
    EXPECT_EQ(entries[0].lines.size(), 2);
    EXPECT_EQ(entries[0].lines[1].accountName, QStringLiteral("إيراد التحاليل"));
    EXPECT_EQ(entries[1].status, JournalEntry::Status::reversed);
    // A status outside the known ones becomes other instead of failing the reading.
    EXPECT_EQ(JournalEntry::fromJson(parsed(R"({"status":"draft"})")).status,
              JournalEntry::Status::other);
}

TEST(AccountingRecordsTest, TreasuriesClosingsExpensesAndLedgers) {
    const QList<Treasury> treasuries =
        treasuriesOf({parsed(R"({"id":5,"name":"خزينة","kind":"cash","balance":250.5})"),
                      parsed(R"({"id":6,"name":"بنك","kind":"wallet","balance":"15000"})"),
                      parsed(R"({"id":7,"name":"فارغة"})")});
    // The text and the number are kept apart: a treasury without a balance shows "0" but its
    // amount stays nullopt, so unknown can still be told from a real zero.
    EXPECT_TRUE(treasuries[0].cash);
    EXPECT_EQ(treasuries[0].balanceText, QStringLiteral("250.5"));
    EXPECT_FALSE(treasuries[1].cash);
    EXPECT_EQ(treasuries[1].balanceText, QStringLiteral("15000"));
    EXPECT_EQ(treasuries[1].balance, 15000.0);
    EXPECT_EQ(treasuries[2].balanceText, QStringLiteral("0"));
    EXPECT_EQ(treasuries[2].balance, std::nullopt);

    const QList<Expense> expenses = expensesOf(test::accounting::expensesAnswer());
    ASSERT_EQ(expenses.size(), 2);
    EXPECT_EQ(expenses[0].notes, QStringLiteral("فاتورة نوفمبر"));
    EXPECT_EQ(expenses[1].notes, std::nullopt);
    EXPECT_EQ(expenses[1].expenseNo, QStringLiteral("30"));
    // A missing data key means no expenses, but data that is a single object is an error.
    EXPECT_TRUE(expensesOf(parsed(R"({"ok":true})")).isEmpty());
    EXPECT_THROW(expensesOf(parsed(R"({"data":{"id":1}})")), RecordError);

    const QList<LedgerLine> ledger = ledgerOf(test::accounting::ledgerAnswer());
    ASSERT_EQ(ledger.size(), 2);
    EXPECT_EQ(ledger[1].credit, 99.6);
    EXPECT_TRUE(ledgerOf(parsed(R"({"ok":true})")).isEmpty());
    EXPECT_TRUE(ledgerOf(parsed(R"({"data":null})")).isEmpty());
    // Here a list element that is no object fails the reading, unlike the income statement's
    // lists, which skip it.
    for (const char* broken :
         {R"({"data":"x"})", R"({"data":{"description":"x"}})", R"({"data":[1]})"}) {
        SCOPED_TRACE(broken);
        EXPECT_THROW(ledgerOf(parsed(broken)), RecordError);
    }

    const QList<DayClosing> closings =
        closingsOf(objectList(test::accounting::closingsAnswer(), "data"));
    ASSERT_EQ(closings.size(), 1);
    EXPECT_EQ(closings[0].difference, -10.0);
}
