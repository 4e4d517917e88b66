/*
 * Pins how the answers behind several screens are read: couriers, deliveries, shifts, test panels,
 * tickets and links. Each reader takes a parsed body and returns plain records, and the readers
 * differ on purpose-made bad input: some give an empty result and others throw RecordError. A
 * caller therefore has to know which kind it uses, and a change of reader can turn an empty list
 * into an error.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/deliveries.h"
#include "core/src/models/market_answers.h"
#include "core/src/models/support_ticket.h"
#include "core/src/models/web_link.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zuvo;

namespace {

using zuvo::test::parsed;

using zuvo::test::q;

} // namespace

TEST(ScreenAnswersTest, CouriersWithoutAUserAreLeftOutAndAnOddListIsNone) {
    struct Case {
        const char* answer;
        QList<Courier> couriers;
    };
    // A courier needs a whole user id, and "7" counts as one while 2.5 does not. A row lacking one
    // is dropped alone, but a row that is not an object empties the whole list, even with a good
    // row beside it.
    const std::vector<Case> cases = {
        {R"({"data":[{"user_id":4,"name":"سعيد"},{"name":"بلا رقم"},{"user_id":"7"}]})",
         {{4, q("سعيد")}, {7, QString()}}},
        {R"({"data":[{"user_id":2.5,"name":"x"},{"user_id":"x"}]})", {}},
        {R"({"data":[{"user_id":3,"name":12}]})", {{3, q("12")}}},
        {R"({"data":null})", {}},
        {R"({"data":{"user_id":1}})", {}},
        {R"({"data":[1,{"user_id":1}]})", {}},
        {R"([])", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(couriersOf(parsed(c.answer)), c.couriers) << c.answer;
}

// The cash is trimmed and parsed, and unreadable text leaves its default. The orders get no such
// leniency: a row without an id, or data that is not a list, throws.
TEST(ScreenAnswersTest, DeliveriesReadTheCashLenientlyAndTheOrdersStrictly) {
    const Deliveries some = Deliveries::fromJson(
        parsed(R"({"cash_today":" 40.5 ","data":[{"id":3,"code":"L-3","status":"dispatched"}]})"));
    EXPECT_EQ(some.cashToday, 40.5);
    ASSERT_EQ(some.orders.size(), 1);
    EXPECT_EQ(some.orders.front().id, 3);
    EXPECT_EQ(Deliveries::fromJson(parsed(R"({"cash_today":"كتير"})")), Deliveries{});
    EXPECT_THROW(Deliveries::fromJson(parsed(R"({"data":[{"code":"no id"}]})")), RecordError);
    EXPECT_THROW(Deliveries::fromJson(parsed(R"({"data":"none"})")), RecordError);
}

TEST(ScreenAnswersTest, TheShiftAnswers) {
    // An unreadable amount becomes 0 and the shift still counts as open; only data that is not an
    // object means there is none.
    EXPECT_EQ(openShiftOf(parsed(R"({"data":{"opening":"100","expected":"x"}})")),
              (OpenShift{100, 0}));
    for (const char* none : {R"({"data":null})", R"({})", R"({"data":[1]})", R"([])"})
        EXPECT_EQ(openShiftOf(parsed(none)), std::nullopt) << none;

    const QList<PastShift> shifts = pastShiftsOf(parsed(
        R"({"data":[{"name":"صباحي","closed_at":"2026-01-02 10:00","difference":"-5.50"},
                    {"name":7,"closed_at":null},{"difference":0}]})"));
    // The difference is kept both as sent and as a number, so "-5.50" keeps its decimals beside
    // -5.5. A missing difference and a sent 0 are both 0 as numbers; only the text part tells them
    // apart.
    const QList<PastShift> expected = {
        {q("صباحي"), q("2026-01-02 10:00"), q("-5.50"), -5.5},
        {q("7"), std::nullopt, std::nullopt, 0},
        {QString(), std::nullopt, q("0"), 0},
    };
    EXPECT_EQ(shifts, expected);
    EXPECT_TRUE(pastShiftsOf(parsed(R"({"data":"x"})")).isEmpty());

    EXPECT_EQ(closingDifference(parsed(R"({"data":{"difference":"3"}})")), 3);
    EXPECT_EQ(closingDifference(parsed(R"({"data":{}})")), 0);
    // Null data throws here, although openShiftOf reads the same body as no shift. A missing
    // difference inside the object is just 0.
    EXPECT_THROW(closingDifference(parsed(R"({"data":null})")), RecordError);
}

TEST(ScreenAnswersTest, ThePanels) {
    const QList<TestPanel> panels = testPanelsOf(parsed(
        R"({"data":[{"id":"5","name":"كلى","test_ids":[1,2,3],"price":"150"},
                    {"name":"بلا سعر","test_ids":"1,2","price":null},{"id":6,"price":"x"}]})"));
    // The third value is the number of test ids: three in the first row, and 0 where they are text
    // or missing. A null price stays empty, but the unreadable "x" becomes 0.0.
    const QList<TestPanel> expected = {
        {5, q("كلى"), 3, 150.0},
        {std::nullopt, q("بلا سعر"), 0, std::nullopt},
        {6, QString(), 0, 0.0},
    };
    EXPECT_EQ(panels, expected);
    EXPECT_TRUE(testPanelsOf(parsed(R"({"data":null})")).isEmpty());
    // Null data is an empty list, while an object in its place is an error.
    EXPECT_THROW(testPanelsOf(parsed(R"({"data":{"id":1}})")), RecordError);
}

TEST(ScreenAnswersTest, TheTestsANewPanelCanHold) {
    // The choices are built from the lab tests, not from the JSON. The test without an id is gone
    // by the end, since a panel refers to tests by id, and the order 3, 1 is kept.
    const QList<PanelChoice> choices = panelChoicesOf(labTestsOf(
        parsed(R"({"data":[{"id":"3","name":"Urea"},{"name":"بلا رقم"},{"id":1,"name":7}]})")));
    const QList<PanelChoice> expected = {{3, q("Urea")}, {1, q("7")}};
    EXPECT_EQ(choices, expected);
    EXPECT_TRUE(panelChoicesOf({}).isEmpty());
}

TEST(ScreenAnswersTest, TicketsAndLinks) {
    // The 5 is skipped and the tickets around it survive, unlike in the courier list. A numeric
    // body becomes text, and a null reply stays empty.
    const QList<SupportTicket> tickets = supportTicketsOf(parsed(
        R"({"data":[{"topic":"order","body":"اتأخر","reply":"وصل"},5,{"body":2,"reply":null}]})"));
    const QList<SupportTicket> expected = {
        {q("order"), q("اتأخر"), q("وصل")},
        {QString(), q("2"), std::nullopt},
    };
    EXPECT_EQ(tickets, expected);
    EXPECT_TRUE(supportTicketsOf(parsed(R"({"data":{"topic":"x"}})")).isEmpty());

    EXPECT_EQ(webLinkOf(parsed(R"({"url":"https://x.test/a"})")), q("https://x.test/a"));
    // A link is taken only from a text url; a number is not converted as it is for ticket bodies.
    for (const char* none : {R"({"url":5})", R"({"url":null})", R"({})", R"(["https://x"])"})
        EXPECT_EQ(webLinkOf(parsed(none)), std::nullopt) << none;
}
