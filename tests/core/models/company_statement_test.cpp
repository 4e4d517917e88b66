/*
 * Checks how a company's statement is read from a server answer held as JSON text. parsed turns
 * the text into JSON, CompanyStatement::fromAnswer turns that into a record, and the test compares
 * the record with one written out by hand. StatementOrder::fromJson is also called on bare order
 * maps, without the answer around them. The tests of odd input are tables of cases, and a trace
 * names the case when a check fails.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/company_statement.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zuvo;
using namespace Qt::StringLiterals;

namespace {

using zuvo::test::parsed;

} // namespace

TEST(CompanyStatementTest, ReadsTheFiguresThePaymentsAndTheOrders) {
    const CompanyStatement s = CompanyStatement::fromAnswer(parsed(R"({"data":{
        "name":"مصر للتأمين","owed":"1200","paid":700.5,"balance":-20,
        "payments":[{"amount":500,"note":"شيك 1234"},{"amount":"200.5"}],
        "orders":[{"patient":"منى علي","code":"LB-9","date":"2026-12-01","member_no":"M-77",
                   "tests":["CBC","سكر صائم"],"share":"120"},
                  {"code":"LB-10","member_no":1234,"share":80.0}]}})"));
    CompanyStatement expected;
    expected.name = u"مصر للتأمين"_s;
    expected.owed = 1200;
    expected.paid = 700.5;
    expected.balance = -20;
    expected.payments = {{u"500"_s, u"شيك 1234"_s}, {u"200.5"_s, {}}};
    // The second order leaves out patient, date and tests: the texts are empty and the tests are
    // nullopt, not an empty list. member_no 1234 becomes a text, and share 80.0 keeps its decimal
    // as "80.0".
    expected.orders = {{u"منى علي"_s, u"LB-9"_s, u"2026-12-01"_s, u"M-77"_s,
                        QStringList{u"CBC"_s, u"سكر صائم"_s}, u"120"_s},
                       {{}, u"LB-10"_s, {}, u"1234"_s, std::nullopt, u"80.0"_s}};
    EXPECT_EQ(s, expected);
}

// The server computes every figure: nothing it sends stops the statement from showing. A value
// of the wrong kind reads as empty or 0, and list entries that are no maps are left out.
TEST(CompanyStatementTest, AMalformedAnswerReadsAsMuchAsItCan) {
    struct Case {
        const char* name;
        const char* answer;
        double owed;
        qsizetype payments;
        qsizetype orders;
    };
    // The lists fail apart from the figures: owed "5" still reads as 5 beside a payments text and
    // an orders map. In the last case one of five payments and one of three orders is a map, so
    // each list keeps one entry.
    const std::vector<Case> cases = {
        {"no data", R"({"message":"ok"})", 0, 0, 0},
        {"data is a list", R"({"data":[{"owed":5}]})", 0, 0, 0},
        {"data is null", R"({"data":null})", 0, 0, 0},
        {"the answer is a list", R"([{"data":{"owed":5}}])", 0, 0, 0},
        {"figures of the wrong kind", R"({"data":{"owed":[1],"paid":{},"balance":true}})", 0, 0, 0},
        {"a figure that is no number", R"({"data":{"owed":"كثير"}})", 0, 0, 0},
        {"lists that are no lists",
         R"({"data":{"owed":"5","payments":"none","orders":{"code":"LB-1"}}})", 5, 0, 0},
        {"entries that are no maps",
         R"({"data":{"payments":[1,"x",null,{"amount":5},[]],"orders":[[],{"code":"LB-1"},7]}})", 0,
         1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CompanyStatement s = CompanyStatement::fromAnswer(parsed(c.answer));
        EXPECT_EQ(s.owed, c.owed);
        // No case sends a readable paid or balance, so both are 0 throughout and need no column.
        EXPECT_EQ(s.paid, 0);
        EXPECT_EQ(s.balance, 0);
        EXPECT_EQ(s.payments.size(), c.payments);
        EXPECT_EQ(s.orders.size(), c.orders);
    }
}

TEST(CompanyStatementTest, AnOrdersTestsAreItsListOfNamesOrNone) {
    struct Case {
        const char* order;
        std::optional<QStringList> tests;
        QString memberNo;
    };
    // An empty list of tests stays a list, while a text, a null or a missing key gives nullopt. A
    // null or empty member_no reads as an empty string.
    const std::vector<Case> cases = {
        {R"({"tests":["CBC","TSH"]})", QStringList{u"CBC"_s, u"TSH"_s}, {}},
        {R"({"tests":[]})", QStringList{}, {}},
        // Every entry is a name, whatever its kind.
        {R"({"tests":["CBC",7,null]})", QStringList{u"CBC"_s, u"7"_s, QString()}, {}},
        {R"({"tests":"CBC"})", std::nullopt, {}},
        {R"({"tests":null,"member_no":null})", std::nullopt, {}},
        {R"({"member_no":""})", std::nullopt, {}},
        {R"({"member_no":77})", std::nullopt, u"77"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        const StatementOrder order = StatementOrder::fromJson(parsed(c.order));
        EXPECT_EQ(order.tests, c.tests);
        EXPECT_EQ(order.memberNo, c.memberNo);
    }
}
