/*
 * Feeds literal JSON bodies through the record readers and compares the typed results, so these
 * expectations pin how each reader treats odd server values. The API key, webhook and delivery
 * readers are strict: apart from timestamps, a wrongly typed key tested here throws RecordError.
 * The payroll, branch and report readers are lenient and turn an unreadable value into zero, an
 * empty optional or the text as it was sent. Brace-built expected records list their values in
 * field order, so reordering a struct's fields changes what these comparisons mean. The tests
 * share no state and can run in any order.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/connect_records.h"
#include "core/src/models/owner_records.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <QtCore/QTimeZone>

using namespace zuvo;

namespace {

using zuvo::test::json;

using zuvo::test::q;

} // namespace

// Revocation follows from whether revoked_at could be read as a time, not from whether the key is
// there. The second row sends text that is no date and the third sends null, and both stay
// unrevoked.
TEST(ConnectRecordsTest, KeysReadTheirUseAndRevocation) {
    const QList<ApiKeyItem> keys = apiKeysOf(json(R"({"data":[
        {"id":1,"name":"الكاشير","prefix":"zk_ab","last_used_at":"2025-03-07T08:03:00","revoked_at":"2025-04-01T10:00:00Z"},
        {"id":2,"revoked_at":"لاحقًا"},
        {"id":3,"revoked_at":null,"last_used_at":7}]})"));
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[0].name, q("الكاشير"));
    EXPECT_EQ(keys[0].prefix, q("zk_ab"));
    // The sent text has no zone, so it is expected as local time, which is what this constructor
    // builds. QDateTime compares instants, so reading the text as UTC would fail here on a machine
    // in another zone.
    EXPECT_EQ(keys[0].lastUsedAt, QDateTime(QDate(2025, 3, 7), QTime(8, 3)));
    EXPECT_TRUE(keys[0].isRevoked());
    // The trailing Z makes this one UTC, so the zone has to be given explicitly.
    EXPECT_EQ(*keys[0].revokedAt, QDateTime(QDate(2025, 4, 1), QTime(10, 0), QTimeZone::utc()));
    // An unreadable or missing time is no time.
    EXPECT_FALSE(keys[1].isRevoked());
    // A null QString equals an empty one in Qt, so this check does not tell a missing name from a
    // blank one.
    EXPECT_EQ(keys[1].name, QString());
    EXPECT_FALSE(keys[2].isRevoked());
    // The number 7 is not taken as a timestamp; it simply leaves the field empty.
    EXPECT_FALSE(keys[2].lastUsedAt);
}

// A webhook needs only its id and counts as active when is_active is missing, while a delivery can
// be an empty object.
TEST(ConnectRecordsTest, WebhooksAndDeliveriesTakeTheirDefaults) {
    const QList<WebhookItem> hooks = webhooksOf(json(R"({"data":[
        {"id":4},
        {"id":5,"url":"https://a.example","is_active":false,"disabled_reason":"فشل ١٠ مرات","events":["order.created"],"consecutive_failures":10}]})"));
    ASSERT_EQ(hooks.size(), 2);
    EXPECT_EQ(hooks[0], (WebhookItem{4, QString(), true, std::nullopt}));
    // The sent events and failure count play no part in this equality, although the reader still
    // checks their types, as the wrong-shape test shows.
    EXPECT_EQ(hooks[1], (WebhookItem{5, q("https://a.example"), false, q("فشل ١٠ مرات")}));

    // The four rows cover the default status, two known ones and one without a label of its own. A
    // missing status reads as pending, and "queued" falls back to the raw text as its label.
    const QList<WebhookDeliveryItem> sent = deliveriesOf(json(R"({"data":[
        {},
        {"id":"d1","event":"order.created","attempts":3,"status":"failed","last_status_code":500,"last_error":"timeout"},
        {"status":"delivered"},{"status":"queued"}]})"));
    ASSERT_EQ(sent.size(), 4);
    EXPECT_EQ(sent[0].status, q("pending"));
    EXPECT_EQ(sent[0].statusLabel(), q("يحاول"));
    EXPECT_EQ(sent[1], (WebhookDeliveryItem{q("failed"), 500, q("timeout")}));
    EXPECT_EQ(sent[1].statusLabel(), q("فشل"));
    EXPECT_EQ(sent[2].statusLabel(), q("سُلِّم"));
    EXPECT_EQ(sent[3].statusLabel(), q("queued"));
}

TEST(ConnectRecordsTest, RowsOfTheWrongShapeFail) {
    // One fault per body: id missing, id as text, id as 1.0, name as a number, a row that is not
    // an object, and data that is not a list. 1.0 fails because the id must be a JSON integer,
    // even though the value is whole.
    const char* keys[] = {R"({"data":[{"name":"x"}]})", R"({"data":[{"id":"1"}]})",
                          R"({"data":[{"id":1.0}]})",   R"({"data":[{"id":1,"name":5}]})",
                          R"({"data":[[1]]})",          R"({"data":null})"};
    for (const char* body : keys)
        EXPECT_THROW(apiKeysOf(json(body)), RecordError) << body;
    // Each body has a valid id, so the throw can only come from the second key.
    const char* hooks[] = {R"({"data":[{"id":1,"events":"all"}]})",
                           R"({"data":[{"id":1,"consecutive_failures":"2"}]})",
                           R"({"data":[{"id":1,"is_active":"yes"}]})"};
    for (const char* body : hooks)
        EXPECT_THROW(webhooksOf(json(body)), RecordError) << body;
    // The numeric id fails here while "d1" is read above: delivery ids are text, unlike the
    // integer ids of keys and webhooks.
    const char* deliveries[] = {R"({"data":[{"id":1}]})", R"({"data":[{"attempts":"2"}]})",
                                R"({"data":[{"last_status_code":"500"}]})"};
    for (const char* body : deliveries)
        EXPECT_THROW(deliveriesOf(json(body)), RecordError) << body;
}

// The month's totals become numbers, but the amounts in a row stay text, so "850.00" keeps its two
// decimals and the number 3000 becomes "3000". Member ids are read from a number or from numeric
// text.
TEST(OwnerRecordsTest, PayrollRowsKeepWhatTheServerSent) {
    const PayrollMonth month =
        PayrollMonth::fromJson(json(R"({"total":"12500.50","paid":"x","data":[
        {"member_id":5,"name":"منى","salary":3000,"net":"850.00","paid_at":"2026-03-30","bonus":0,"note":"تمام"},
        {"member_id":"6","base":2500.5},
        {"name":"بلا رقم"}]})"));
    EXPECT_EQ(month.total, 12500.5);
    // The unreadable "x" becomes 0 rather than an error.
    EXPECT_EQ(month.paid, 0);
    ASSERT_EQ(month.rows.size(), 3);
    const PayrollRow& paid = month.rows[0];
    EXPECT_EQ(paid.memberId, 5);
    EXPECT_EQ(paid.salary, q("3000"));
    EXPECT_EQ(paid.net, q("850.00"));
    // A bonus of 0 is kept as "0", so a sent zero stays distinct from a missing amount, which is
    // an empty optional like the second row's salary.
    EXPECT_EQ(paid.bonus, q("0"));
    // The first row has a paid_at and counts as paid; the second has none and does not.
    EXPECT_TRUE(paid.paid);
    EXPECT_EQ(month.rows[1].memberId, 6);
    EXPECT_EQ(month.rows[1].base, q("2500.5"));
    EXPECT_FALSE(month.rows[1].salary);
    EXPECT_FALSE(month.rows[1].net);
    EXPECT_FALSE(month.rows[1].paid);
    // A row without a member id is kept, with the id left empty. The hints reader below drops such
    // rows instead.
    EXPECT_FALSE(month.rows[2].memberId);
    EXPECT_TRUE(PayrollMonth::fromJson(json(R"({})")).rows.isEmpty());
}

// Hints are keyed by member id, so a later row for the same member wins and the row without an id
// adds no entry: four rows give two hints.
TEST(OwnerRecordsTest, HintsKeepTheLastRowOfAMemberAndOnlySuggestionsOtherThanZero) {
    const std::vector<Json> rows = {
        json(R"({"member_id":5,"present_days":3})"),
        json(
            R"({"member_id":5,"present_days":"20","late_minutes":45.5,"absent_days":"x","suggested_deduction":"0.00","suggested_overtime_bonus":120})"),
        json(R"({"member_id":6,"suggested_deduction":"75.5","suggested_overtime_bonus":0})"),
        json(R"({"present_days":9})")};
    const QHash<qint64, PayrollHint> hints = payrollHintsOf(rows);
    ASSERT_EQ(hints.size(), 2);
    // The values are present, late and absent days, then deduction and bonus. Present is 20,
    // neither the earlier 3 nor the sum 23, and the unreadable absent_days gives 0. "0.00" is
    // judged by its numeric value, so it yields no suggestion, while 120 is kept as text. On a
    // const QHash, operator[] returns a default value for a missing key and inserts nothing.
    EXPECT_EQ(hints[5], (PayrollHint{20, 45.5, 0, std::nullopt, q("120")}));
    EXPECT_EQ(hints[6], (PayrollHint{0, 0, 0, q("75.5"), std::nullopt}));
}

// Only JSON true marks the head branch, so the text "true" does not. A branch is approved when its
// status is "active"; pending and missing both read as not approved.
TEST(OwnerRecordsTest, BranchesAndTheirAccountsReadLeniently) {
    const Branches branches = Branches::fromJson(json(R"({"data":[
        {"is_head":true,"name":"الرئيسي","status":"active","area":"المعادي","city":"القاهرة","appointments_30d":"1","orders_30d":3,"revenue_30d":"x"},
        {"is_head":"true","name":"فرع ٢","status":"pending"},{"name":"فرع ٣"}],
        "total":{"appointments_30d":4,"orders_30d":"7","revenue_30d":1500.5}})"));
    ASSERT_EQ(branches.rows.size(), 3);
    // Counts accept numeric text, so "1" reads as 1, and the unreadable revenue "x" becomes 0.
    EXPECT_EQ(branches.rows[0],
              (BranchRow{true, q("الرئيسي"), true, q("المعادي"), q("القاهرة"), 1, 3, 0}));
    EXPECT_FALSE(branches.rows[1].isHead);
    EXPECT_FALSE(branches.rows[1].approved);
    EXPECT_FALSE(branches.rows[2].approved);
    EXPECT_EQ(branches.total, (BranchTotals{4, 7, 1500.5}));
    // A total that is not an object leaves the optional empty instead of giving a record of zeros.
    EXPECT_FALSE(Branches::fromJson(json(R"({"total":[1]})")).total);

    const BranchAccounts accounts =
        BranchAccounts::fromJson(json(R"({"from":"2026-03-01","to":20260317,
        "total":{"cash":"100","sales_count":2},
        "data":[{"name":"فرع","status":"active","orders_completed":"1","revenue":"٥"}]})"));
    EXPECT_EQ(accounts.from, q("2026-03-01"));
    // The day bounds are kept as text, so a number is turned into its digits rather than rejected.
    EXPECT_EQ(accounts.to, q("20260317"));
    ASSERT_TRUE(accounts.total);
    EXPECT_EQ(accounts.total->cash, 100);
    EXPECT_EQ(accounts.total->salesCount, 2);
    ASSERT_EQ(accounts.rows.size(), 1);
    EXPECT_TRUE(accounts.rows[0].approved);
    EXPECT_EQ(accounts.rows[0].figures.ordersCompleted, 1);
    // The revenue was sent as an Arabic-Indic digit, which is not parsed as 5 and falls back to 0.
    EXPECT_EQ(accounts.rows[0].figures.revenue, 0);
    EXPECT_FALSE(BranchAccounts::fromJson(json(R"({"total":"all"})")).total);
}

// Statuses come out in the order of the JSON keys. Sorting them by name would put completed before
// pending and break the index checks below.
TEST(OwnerRecordsTest, ReportsKeepTheServersOrderOfStatuses) {
    const SummaryReport lab = SummaryReport::fromJson(json(
        R"({"type":"lab","orders":{"pending":2,"completed":"5","on_hold":1},"samples":"12"})"));
    EXPECT_EQ(lab.kind, SummaryReport::Kind::laboratory);
    ASSERT_EQ(lab.orders.size(), 3);
    EXPECT_EQ(lab.orders[0].status, q("pending"));
    // A figure holds a number or, failing that, text; here "5" became a number, so the text part
    // is empty.
    EXPECT_EQ(lab.orders[1].count, (ReportFigure{5, {}}));
    EXPECT_EQ(lab.orders[2].status, q("on_hold"));
    EXPECT_EQ(lab.samples, (ReportFigure{12, {}}));
    EXPECT_EQ(lab.approvedValues, ReportFigure{});

    // Entries that are not objects are skipped, so the 7 in per_doctor leaves two doctors and the
    // list [1,2] gives no appointments.
    const SummaryReport clinic = SummaryReport::fromJson(json(R"({"type":"clinic","collected":"900",
        "per_doctor":[{"name":"د. علي","invoices":"3","revenue":600},{"name":"د. سها","invoices":2.5},7],
        "appointments":[1,2],"per_day":[{"day":"2026-03-05","total":300}]})"));
    EXPECT_EQ(clinic.kind, SummaryReport::Kind::clinic);
    ASSERT_EQ(clinic.perDoctor.size(), 2);
    EXPECT_EQ(clinic.perDoctor[0], (ReportEntry{q("د. علي"), 3, 600.0}));
    // A fractional count is kept as it is, neither rounded nor refused.
    EXPECT_EQ(clinic.perDoctor[1].count, 2.5);
    EXPECT_TRUE(clinic.appointments.isEmpty());
    ASSERT_EQ(clinic.perDay.size(), 1);
    EXPECT_EQ(clinic.perDay[0].day, q("2026-03-05"));

    const SummaryReport pharmacy = SummaryReport::fromJson(
        json(R"({"type":"pharmacy","top_items":"none","app_orders":{"quoted":1}})"));
    EXPECT_EQ(pharmacy.kind, SummaryReport::Kind::pharmacy);
    EXPECT_TRUE(pharmacy.topItems.isEmpty());
    ASSERT_EQ(pharmacy.appOrders.size(), 1);
    EXPECT_EQ(reportStatusLabel(pharmacy.appOrders[0].status), q("تم التسعير"));
    // A status without a translation is its own label, so a new server status still shows
    // something.
    EXPECT_EQ(reportStatusLabel(q("on_hold")), q("on_hold"));
}

// Counts, money and days come out typed, so that no screen parses a server value.
TEST(OwnerRecordsTest, ReportValuesReadAsTypedFigures) {
    struct Case {
        const char* value;
        ReportFigure figure;
        ReportMoney money;
    };
    // The value is raw JSON, so text cases carry their own quotes. Numeric text is trimmed before
    // parsing. "nan" and true are not numbers, and what cannot be read stays as text in the
    // figure, [3] as its JSON text, while money keeps nothing of it. Null leaves both parts of the
    // figure empty.
    const Case cases[] = {
        {"7", {7, {}}, 7.0},
        {"2.5", {2.5, {}}, 2.5},
        {R"(" 12 ")", {12, {}}, 12.0},
        {R"("1,200.00 ج.م")", {std::nullopt, q("1,200.00 ج.م")}, std::nullopt},
        {R"("nan")", {std::nullopt, q("nan")}, std::nullopt},
        {"true", {std::nullopt, q("true")}, std::nullopt},
        {"null", {std::nullopt, {}}, std::nullopt},
        {"[3]", {std::nullopt, q("[3]")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // Joining literals with + needs a std::string operand; two char pointers cannot be added.
        const std::string value = c.value;
        const SummaryReport lab = SummaryReport::fromJson(
            json(("{\"samples\":" + value + ",\"orders\":{\"pending\":" + value + "}}").c_str()));
        EXPECT_EQ(lab.samples, c.figure);
        // ASSERT leaves the whole test, not just this case, so the cases after it would not run.
        // It guards the index on the next line.
        ASSERT_EQ(lab.orders.size(), 1);
        EXPECT_EQ(lab.orders[0].count, c.figure);
        const SummaryReport clinic =
            SummaryReport::fromJson(json(("{\"type\":\"clinic\",\"collected\":" + value +
                                          ",\"per_day\":[{\"total\":" + value + "}]}")
                                             .c_str()));
        EXPECT_EQ(clinic.collected, c.money);
        ASSERT_EQ(clinic.perDay.size(), 1);
        EXPECT_EQ(clinic.perDay[0].total, c.money);
    }

    const SummaryReport days = SummaryReport::fromJson(json(
        R"({"type":"clinic","per_day":[{"day":"2026-03-05","total":1},{"day":"أمس"},{"total":2}]})"));
    ASSERT_EQ(days.perDay.size(), 3);
    // A readable day becomes local midnight. The next row shows that an unreadable one keeps its
    // text in day and leaves date empty.
    EXPECT_EQ(days.perDay[0].date, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(days.perDay[1].day, q("أمس"));
    EXPECT_FALSE(days.perDay[1].date);
    EXPECT_FALSE(days.perDay[2].date);
    EXPECT_FALSE(SummaryReport::fromJson(json(R"({"samples":"x"})")).collected);
}
