/*
 * Checks the accounting calls of one facility against a fake server, from both ends: what goes out
 * and how the answer is read. Request tables pair a call with the method, path, query and body it
 * must produce, and wrap calls of different result types so that they fit in one list. Later tests
 * register an answer first, then run the call and compare the result, because each call looks up
 * its answer by method and path. The reading rules differ by call: some open data, some return the
 * whole answer, and a transfer reads another key. The last test goes through the provider
 * container instead of building the repository directly.
 */
#include "core/src/json/record_reader.h"
#include "core/src/providers_accounting.h"
#include "core/src/repositories/accounting_repository.h"
#include "tests/core/repositories/repository_fixture.h"
#include "tests/support/core/app_harness.h"

#include <functional>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

namespace {

class AccountingRepositoryTest : public RepositoryFixture {
protected:
    // The base class is constructed before this member, so api can be handed over here. The 12
    // must agree with the number in the paths the tests expect.
    AccountingRepository books{api, 12};
};

// An answer whose data is a map, for the cases whose call opens data as one. The row-reading calls
// cannot use it: accounts() given a map under data ends in a RecordError, as the wrong-shape test
// below shows.
const char* object = R"({"data":{"id":1}})";

} // namespace

TEST_F(AccountingRepositoryTest, EveryCallSendsItsRequest) {
    using Rows = std::vector<Json>;
    // The 12 repeats the facility given to books; changing one without the other fails every path
    // in the table.
    const QString a = QStringLiteral("/provider/12/accounting");
    // The template argument of dropping names the result type of the call, which is then
    // discarded, so calls returning a map, rows or records can share one table. The lambdas
    // capture by reference and run later, so the fixture must still be alive when runCases uses
    // them. The record variants expect the same paths as the plain ones: accountRecords() asks for
    // /accounts just as accounts() does.
    const std::vector<RequestCase> cases = {
        {"summary",
         dropping<Json>([&] { return books.summary(); }),
         get,
         a + q("/summary"),
         std::nullopt,
         {},
         object},
        {"accounts",
         dropping<Rows>([&] { return books.accounts(); }),
         get,
         a + q("/accounts"),
         std::nullopt,
         {}},
        {"new account",
         dropping<Json>([&] { return books.saveAccount(q("5450"), q("صيانة"), q("expense")); }),
         post, a + q("/accounts"), std::nullopt,
         R"({"code":"5450","name_ar":"صيانة","type":"expense"})", object},
        {"ledger",
         dropping<Json>([&] { return books.accountLedger(7); }),
         get,
         a + q("/accounts/7/ledger"),
         std::nullopt,
         {}},
        {"journals",
         dropping<Rows>([&] { return books.journals(); }),
         get,
         a + q("/journals"),
         std::nullopt,
         {}},
        {"chart as records",
         dropping<QList<Account>>([&] { return books.accountRecords(); }),
         get,
         a + q("/accounts"),
         std::nullopt,
         {}},
        {"entries as records",
         dropping<QList<JournalEntry>>([&] { return books.journalRecords(); }),
         get,
         a + q("/journals"),
         std::nullopt,
         {}},
        {"ledger as records",
         dropping<QList<LedgerLine>>([&] { return books.ledgerLines(7); }),
         get,
         a + q("/accounts/7/ledger"),
         std::nullopt,
         {}},
        {"manual entry", dropping<Json>([&] {
             // The two lines reach the body as they were given and in the same order; the amounts
             // keep their decimal form, 100.0 and not 100.
             return books.postJournal(q("تسوية"), {parsed(R"({"account_id":1,"debit":100.0})"),
                                                   parsed(R"({"account_id":2,"credit":100.0})")});
         }),
         post, a + q("/journals"), std::nullopt,
         R"({"description":"تسوية","lines":[{"account_id":1,"debit":100.0},{"account_id":2,"credit":100.0}]})"},
        {"reversal",
         dropping<Json>([&] { return books.reverseJournal(71); }),
         post,
         a + q("/journals/71/reverse"),
         std::nullopt,
         {}},
        {"treasuries",
         dropping<Rows>([&] { return books.treasuries(); }),
         get,
         a + q("/treasuries"),
         std::nullopt,
         {}},
        {"new treasury", dropping<Rows>([&] {
             // The arguments come kind first, while the body expects the name first. The integer
             // 500 must be written as 500.0, as an amount.
             return books.saveTreasury({q("cash"), q("خزينة"), 500});
         }),
         post, a + q("/treasuries"), std::nullopt,
         R"({"name":"خزينة","kind":"cash","opening_balance":500.0})"},
        {"transfer with a note", dropping<Rows>([&] {
             // The order is source, destination, amount, note: 5 becomes from_treasury_id and 6
             // becomes to_treasury_id. Swapping the two would reverse the movement of money.
             return books.transfer({5, 6, 100, q("إيداع")});
         }),
         post, a + q("/transfers"), std::nullopt,
         R"({"from_treasury_id":5,"to_treasury_id":6,"amount":100.0,"note":"إيداع"})"},
        {"transfer without a note", dropping<Rows>([&] {
             // Without a note the key is left out of the body altogether, not sent as null or as
             // an empty text.
             return books.transfer({5, 6, 2.5});
         }),
         post, a + q("/transfers"), std::nullopt,
         R"({"from_treasury_id":5,"to_treasury_id":6,"amount":2.5})"},
        {"expenses",
         dropping<Json>([&] { return books.expenses(); }),
         get,
         a + q("/expenses"),
         std::nullopt,
         {}},
        {"expense in full", dropping<Json>([&] {
             // The order is account, treasury, amount, vendor, notes. The category "other" appears
             // in the body although the call does not give one, so it comes from a default outside
             // this test.
             return books.addExpense({2, 5, 150, q("شركة"), q("فاتورة")});
         }),
         post, a + q("/expenses"), std::nullopt,
         R"({"account_id":2,"treasury_id":5,"amount":150.0,"category":"other","vendor_name":"شركة","notes":"فاتورة"})",
         object},
        {"expense bare", dropping<Json>([&] {
             // With neither vendor nor notes, both keys are missing from the body, while the
             // default category is still sent.
             return books.addExpense({2, 5, 150});
         }),
         post, a + q("/expenses"), std::nullopt,
         R"({"account_id":2,"treasury_id":5,"amount":150.0,"category":"other"})", object},
        {"expense with notes only", dropping<Json>([&] {
             // The explicit nullopt skips the vendor to reach the notes. It shows that the two are
             // dropped independently: notes is sent and vendor_name is not.
             return books.addExpense({2, 5, 1, std::nullopt, q("ن")});
         }),
         post, a + q("/expenses"), std::nullopt,
         R"({"account_id":2,"treasury_id":5,"amount":1.0,"category":"other","notes":"ن"})", object},
        {"delete expense",
         dropping<Json>([&] { return books.deleteExpense(31); }),
         del,
         a + q("/expenses/31"),
         std::nullopt,
         {}},
        {"closings",
         dropping<Rows>([&] { return books.dayClosings(); }),
         get,
         a + q("/day-closings"),
         std::nullopt,
         {}},
        {"close day with a note", dropping<Amount>([&] {
             // The shared answer has a data map but no difference in it, which is enough here: the
             // result reads as none and is dropped, and the request is what counts.
             return books.closeDay({5, 290, q("عجز")});
         }),
         post, a + q("/day-closings"), std::nullopt,
         R"({"treasury_id":5,"counted_balance":290.0,"note":"عجز"})", object},
        {"close day bare", dropping<Amount>([&] {
             // The fraction must survive: 290.5 is expected in the body, with no note key.
             return books.closeDay({5, 290.5});
         }),
         post, a + q("/day-closings"), std::nullopt, R"({"treasury_id":5,"counted_balance":290.5})",
         object},
        {"doctor shares",
         dropping<Rows>([&] { return books.doctorShares(); }),
         get,
         a + q("/doctor-shares"),
         std::nullopt,
         {}},
        {"income statement",
         dropping<Json>([&] { return books.incomeStatement(); }),
         get,
         a + q("/reports/income-statement"),
         std::nullopt,
         {},
         object},
        {"trial balance",
         dropping<Json>([&] { return books.trialBalance(); }),
         get,
         a + q("/reports/trial-balance"),
         std::nullopt,
         {},
         object},
        {"balance sheet",
         dropping<Json>([&] { return books.balanceSheet(); }),
         get,
         a + q("/reports/balance-sheet"),
         std::nullopt,
         {},
         object}};
    runCases(cases);
}

TEST_F(AccountingRepositoryTest, AnswersAreReadInTheirOwnWays) {
    const QString a = QStringLiteral("/provider/12/accounting");
    // A transfer hands back the list under treasuries, not under data.
    server.on(post, a + q("/transfers"),
              Answer::json(parsed(R"({"data":[{"id":1}],"treasuries":[{"id":5},{"id":6}]})")));
    // The answer carries one row under data and two under treasuries, so a size of 2 can come from
    // treasuries alone. Registering an answer again for the same method and path replaces the
    // earlier one, which the steps below rely on.
    EXPECT_EQ(runTask(books.transfer({5, 6, 1})).size(), 2U);
    server.on(post, a + q("/transfers"), Answer::json(parsed(R"({"data":[{"id":1}]})")));
    // There is no falling back to data: its one row is ignored and the list is empty.
    EXPECT_TRUE(runTask(books.transfer({5, 6, 1})).empty());
    // Rows absent read as none; whole answers come back unchanged.
    server.on(get, a + q("/accounts"), Answer::json(parsed(R"({"ok":true})")));
    EXPECT_TRUE(runTask(books.accounts()).empty());
    server.on(get, a + q("/expenses"), Answer::json(parsed(R"({"data":[],"total":0})")));
    // The total sits beside data, so opening data here would lose it.
    EXPECT_EQ(runTask(books.expenses()), parsed(R"({"data":[],"total":0})"));
    // A closing hands back its difference, absent when the server sent none.
    server.on(post, a + q("/day-closings"),
              Answer::json(parsed(R"({"data":{"difference":"-10"}})")));
    // The server sends the difference as the text "-10", and it must be read as the number -10.0.
    EXPECT_EQ(runTask(books.closeDay({5, 290})), -10.0);
    server.on(post, a + q("/day-closings"), Answer::json(parsed(R"({"data":{"id":3}})")));
    // No difference is kept apart from a difference of zero, so the caller can tell an unreported
    // result from a matching count.
    EXPECT_EQ(runTask(books.closeDay({5, 290})), std::nullopt);
    server.on(get, a + q("/accounts/3/ledger"), Answer::json(parsed(R"({"data":[{"x":1}]})")));
    // The ledger keeps its data wrapper, unlike the calls that return the rows themselves.
    EXPECT_EQ(runTask(books.accountLedger(3)), parsed(R"({"data":[{"x":1}]})"));
}

TEST_F(AccountingRepositoryTest, AWrongShapeIsATypeErrorNotAnApiError) {
    const QString a = QStringLiteral("/provider/12/accounting");
    // One row per badly shaped answer. The call is stored as a function and not as a task, so
    // nothing is sent before the loop has registered the answer for it.
    struct Shape {
        const char* name;
        std::function<QCoro::Task<>()> call;
        QString method;
        QString path;
        const char* answer;
    };
    // A single bad element fails the whole list: for {"id":1} followed by "x", the good first
    // entry is not returned on its own.
    const std::vector<Shape> shapes = {
        {"summary as a list", dropping<Json>([&] { return books.summary(); }), get,
         a + q("/summary"), R"({"data":[]})"},
        {"accounts as a map", dropping<std::vector<Json>>([&] { return books.accounts(); }), get,
         a + q("/accounts"), R"({"data":{"id":1}})"},
        {"chart records as a map", dropping<QList<Account>>([&] { return books.accountRecords(); }),
         get, a + q("/accounts"), R"({"data":{"id":1}})"},
        {"entries with a text among them",
         dropping<QList<JournalEntry>>([&] { return books.journalRecords(); }), get,
         a + q("/journals"), R"({"data":[{"id":1},"x"]})"},
        {"closing without its map", dropping<Amount>([&] {
             // A missing data map is an error, whereas a data map without a difference reads as
             // none.
             return books.closeDay({5, 1});
         }),
         post, a + q("/day-closings"), R"({"ok":true})"},
        {"treasuries as a text", dropping<std::vector<Json>>([&] {
             // A treasuries key that is absent gives an empty list, but one that is present with a
             // text in it is an error.
             return books.transfer({5, 6, 1});
         }),
         post, a + q("/transfers"), R"({"treasuries":"none"})"},
    };
    for (const Shape& s : shapes) {
        server.on(s.method, s.path, Answer::json(parsed(s.answer)));
        EXPECT_THROW(runTask(s.call()), RecordError) << s.name;
    }
    // The status is judged before the shape: a 403 must surface as an ApiException carrying the
    // refusal, even though its body has no data to read.
    server.on(get, a + q("/summary"), Answer::json(parsed(R"({"message":"ممنوع"})"), 403));
    EXPECT_THROW(runTask(books.summary()), ApiException);
}

TEST(AccountingProvidersTest, OneRepositoryPerFacility) {
    AppHarness app;
    auto& container = app.container();
    const auto books12 = container.read(accountingRepositoryProvider(12));
    // Compares the handles, so this asks for the very same instance, not for an equal one.
    EXPECT_EQ(books12, container.read(accountingRepositoryProvider(12)));
    const auto books13 = container.read(accountingRepositoryProvider(13));
    EXPECT_NE(books12, books13);
    app.server().on(get, QStringLiteral("/provider/13/accounting/treasuries"),
                    Answer::json(parsed(R"({"data":[{"id":1}]})")));
    // Uses the repository of 13 after that of 12 was made, to show that the provider's argument
    // ends up in the path.
    EXPECT_EQ(runTask(books13->treasuries()).size(), 1U);
    // Stops the test here when the count is wrong, since front() on an empty list is undefined.
    // The count of 1 also shows that creating the repositories sent nothing.
    ASSERT_EQ(app.server().requests().size(), 1);
    EXPECT_EQ(app.server().requests().front().path,
              QStringLiteral("/provider/13/accounting/treasuries"));
}
