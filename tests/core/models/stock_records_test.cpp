/*
 * Feeds hand-written JSON answers to the functions that read supplies, batches, reports, leads,
 * statistics, delivery zones, data sets and import reviews, then checks the records that come out.
 * The inputs mix missing, null, empty and wrongly typed values, so the expectations fix which of
 * them fall back to a default and which throw RecordError. The last part covers sums at the limits
 * of qint64 and the text a form starts from. No state passes between the tests, as each parses its
 * own text.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/crm_lead.h"
#include "core/src/models/market_office.h"
#include "core/src/models/supplies.h"
#include "tests/support/core/json_text.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zuvo;

namespace {

using zuvo::test::parsed;

using zuvo::test::q;

} // namespace

TEST(StockRecordsTest, ASupplyReadsEachKeyWithItsDefault) {
    // Row 1 has nothing but an id and shows the defaults. Row 2 has usable values in mixed types,
    // such as min_qty sent as text. Row 3 has values of the wrong type, which read like missing
    // ones and do not throw.
    const QList<Supply> rows = suppliesOf(parsed(R"({"data":[
        {"id":1},
        {"id":2,"name":"شرائط","unit":"علبة","min_qty":"5","stock":7.9,"low":true,"note":"x"},
        {"id":3,"unit":"","min_qty":null,"stock":"كثير","low":"true","note":5}]})"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].name(), QString());
    EXPECT_EQ(rows[0].unit(), std::nullopt);
    EXPECT_EQ(rows[0].minQty(), 0);
    EXPECT_EQ(rows[0].stock(), 0);
    EXPECT_FALSE(rows[0].low());
    EXPECT_EQ(rows[0].note(), std::nullopt);
    EXPECT_EQ(rows[1].unit(), q("علبة"));
    EXPECT_EQ(rows[1].minQty(), 5);
    EXPECT_EQ(rows[1].stock(), 7) << "a count truncates";
    EXPECT_TRUE(rows[1].low());
    EXPECT_EQ(rows[1].note(), q("x"));
    EXPECT_EQ(rows[2].unit(), std::nullopt) << "an empty unit is none";
    EXPECT_EQ(rows[2].stock(), 0);
    EXPECT_FALSE(rows[2].low()) << "only true is low";
    EXPECT_EQ(rows[2].note(), std::nullopt) << "a note that is no text";
    // A missing or null list of supplies reads as no rows, whereas dataSetsOf throws when its list
    // is missing.
    EXPECT_TRUE(suppliesOf(parsed(R"({})")).isEmpty());
    EXPECT_TRUE(suppliesOf(parsed(R"({"data":null})")).isEmpty());
}

TEST(StockRecordsTest, BatchesAndTheReport) {
    const QList<SupplyBatch> batches = supplyBatchesOf(parsed(R"({"data":[
        {"id":1,"batch_no":"A1","qty":4,"expires_on":"2027-05-01","expired":true},
        {"id":2,"expires_on":"قريبًا","expiring_soon":true},
        {"id":3,"expires_on":"2027-05-01T10:00:00"}]})"));
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches[0].batchNo(), q("A1"));
    EXPECT_EQ(batches[0].expiresOn(), QDate(2027, 5, 1));
    EXPECT_TRUE(batches[0].expired());
    EXPECT_EQ(batches[1].batchNo(), std::nullopt);
    EXPECT_EQ(batches[1].expiresOn(), std::nullopt) << "a text that is no date";
    EXPECT_TRUE(batches[1].expiringSoon());
    // A date with a time part keeps just its day: 2027-05-01T10:00:00 reads as 2027-05-01.
    EXPECT_EQ(batches[2].expiresOn(), QDate(2027, 5, 1));

    const SuppliesReport report = suppliesReportOf(parsed(R"({"data":{
        "low_stock":[{"name":"قفازات","stock":1,"min_qty":5}]}})"));
    // Lists the report leaves out read as empty, so a partial report is still usable.
    EXPECT_TRUE(report.expired.isEmpty());
    EXPECT_TRUE(report.expiring.isEmpty());
    ASSERT_EQ(report.lowStock.size(), 1);
    EXPECT_EQ(report.lowStock[0].minQty(), 5);
    EXPECT_TRUE(suppliesReportOf(parsed(R"({"data":{}})")).empty());
    // A list that is present but of the wrong type is an error: here expired holds an object.
    EXPECT_THROW(suppliesReportOf(parsed(R"({"data":{"expired":{}}})")), RecordError);
}

TEST(StockRecordsTest, ALeadAndTheStatistics) {
    const QList<CrmLead> leads = crmLeadsOf(parsed(R"({"data":[
        {"id":1},
        {"id":2,"name":"منى","phone":"010","source":"snapchat","campaign":"","status":"vip","notes":"x"}]})"));
    ASSERT_EQ(leads.size(), 2);
    EXPECT_EQ(leads[0].source(), q("other"));
    EXPECT_EQ(leads[0].status(), q("new"));
    EXPECT_EQ(leads[0].campaign(), std::nullopt);
    EXPECT_EQ(leads[0].notes(), std::nullopt);
    EXPECT_EQ(leads[1].source(), q("snapchat"));
    // A status is kept as sent; "new" stands in just for a missing one.
    EXPECT_EQ(leads[1].status(), q("vip"));
    EXPECT_EQ(leads[1].campaign(), std::nullopt) << "an empty campaign is none";
    EXPECT_EQ(leads[1].notes(), q("x"));

    const CrmStats none = crmStatsOf(parsed(R"({"data":{}})"));
    EXPECT_EQ(none.total, 0);
    EXPECT_TRUE(none.bookedBySource.isEmpty());
    const CrmStats stats =
        crmStatsOf(parsed(R"({"data":{"total":"12","booked_by_source":{"a":3.0,"b":2.7}}})"));
    EXPECT_EQ(stats.total, 12);
    EXPECT_EQ(stats.bookedBySource.value(q("a")), 3);
    // Each count is truncated before it is summed: 3.0 gives 3 and 2.7 gives 2, so booked() is 5.
    EXPECT_EQ(stats.bookedBySource.value(q("b")), 2);
    EXPECT_EQ(stats.booked(), 5);
    // A list in place of the map reads as no sources, but a null count inside a proper map throws.
    EXPECT_TRUE(
        crmStatsOf(parsed(R"({"data":{"booked_by_source":[1]}})")).bookedBySource.isEmpty());
    EXPECT_THROW(crmStatsOf(parsed(R"({"data":{"booked_by_source":{"a":null}}})")), RecordError);
}

TEST(StockRecordsTest, ZonesDataSetsAndTheImportReview) {
    const QList<DeliveryZone> zones = deliveryZonesOf(parsed(R"({"data":[
        {"id":"5","city":"الجيزة","area":null,"fee":"25.5","minutes":30.0,"is_active":true},
        {"id":6,"city":"القاهرة","area":"مصر الجديدة","min_order":100,"is_active":1}]})"));
    ASSERT_EQ(zones.size(), 2);
    EXPECT_EQ(zones[0].id, 5);
    EXPECT_EQ(zones[0].area, std::nullopt);
    EXPECT_EQ(zones[0].fee, 25.5);
    // The fee is kept twice, as a number and as the text that was sent.
    EXPECT_EQ(zones[0].feeText, q("25.5"));
    EXPECT_EQ(zones[0].minutes, q("30.0")) << "as sent";
    EXPECT_TRUE(zones[0].active);
    EXPECT_EQ(zones[1].area, q("مصر الجديدة"));
    EXPECT_EQ(zones[1].minOrder, 100);
    EXPECT_EQ(zones[1].minutes, std::nullopt);
    EXPECT_FALSE(zones[1].active) << "only true is on";

    const QList<DataSet> sets = dataSetsOf(parsed(R"({"data":[{"key":"tests","label":"التحاليل",
        "columns":[{"header":"الاسم","required":true},{"header":"السعر"},3],"import":true},
        {"key":"sales","label":"المبيعات","import":"true","dated":true}]})"));
    ASSERT_EQ(sets.size(), 2);
    // The third entry, a bare 3, is no column and is dropped. A column without the required key is
    // not required.
    EXPECT_EQ(sets[0].columns, (QList<DataColumn>{{q("الاسم"), true}, {q("السعر"), false}}));
    EXPECT_TRUE(sets[0].canImport);
    EXPECT_FALSE(sets[0].dated);
    // The text "true" does not switch importing on; it takes the JSON value true.
    EXPECT_FALSE(sets[1].canImport);
    EXPECT_TRUE(sets[1].dated);
    EXPECT_THROW(dataSetsOf(parsed(R"({})")), RecordError) << "the sets must be a list";
    EXPECT_THROW(dataSetsOf(parsed(R"({"data":{}})")), RecordError);

    const ImportReview review = importReviewOf(parsed(
        R"({"data":{"rows":"4","created":1,"updated":2,"errors":[{"line":3,"message":"ناقص"},"x"]}})"));
    EXPECT_EQ(review.rows, 4);
    EXPECT_EQ(review.skipped, 0);
    // saved() adds created and updated: 1 + 2 = 3. The rows count is separate and stays 4.
    EXPECT_EQ(review.saved(), 3);
    // The line number 3 becomes the text "3", and the bare "x" is skipped because it is no object.
    EXPECT_EQ(review.errors, (QList<ImportError>{{q("3"), q("ناقص")}}));
    EXPECT_THROW(importReviewOf(parsed(R"({"data":null})")), RecordError);
}

// Counts at the ends of qint64 from a hostile answer: the sums hold at the bound, never wrap.
TEST(StockRecordsTest, SumsOfServerCountsDoNotOverflow) {
    constexpr qint64 most = std::numeric_limits<qint64>::max();
    const ImportReview review = importReviewOf(
        parsed(R"({"data":{"created":9223372036854775807,"updated":9223372036854775807}})"));
    EXPECT_EQ(review.saved(), most);
    const CrmStats stats = crmStatsOf(
        parsed(R"({"data":{"booked_by_source":{"a":9223372036854775807,"b":1,"c":-5}}})"));
    // The bound applies at each addition, in key order: most + 1 stays at most, then -5 gives most
    // - 5. Clamping just the final total would give most - 4.
    EXPECT_EQ(stats.booked(), most - 5);
    const CrmStats low =
        crmStatsOf(parsed(R"({"data":{"booked_by_source":{"a":-9223372036854775807,"b":-9}}})"));
    // The first count is one above the minimum, so adding -9 would pass it and the sum stops
    // there.
    EXPECT_EQ(low.booked(), std::numeric_limits<qint64>::min());
}

TEST(StockRecordsTest, ASuppliesUnitAsAFormStartsFromIt) {
    const QList<Supply> rows =
        suppliesOf(parsed(R"({"data":[{"id":1},{"id":2,"unit":"علبة"},{"id":3,"unit":null}]})"));
    ASSERT_EQ(rows.size(), 3);
    // unitText() gives an empty string where unit() gives nullopt, for a missing and for a null
    // unit alike.
    EXPECT_EQ(rows[0].unitText(), QString());
    EXPECT_EQ(rows[1].unitText(), q("علبة"));
    EXPECT_EQ(rows[2].unitText(), QString());
}
