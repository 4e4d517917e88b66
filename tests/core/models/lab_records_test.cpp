/*
 * Pins how the lab's and the desk's records are read from JSON whose values may be of the wrong
 * kind. json turns a text into a Json value, a model's reader turns that into a record, and the
 * tests compare its fields with the values expected. Many fields read leniently, falling back to
 * an empty text, nullopt, 0 or an "other" value, while some ids and list shapes are strict and
 * throw RecordError. One test also bounds the time that reading a large QcOverview answer may
 * take.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/desk_catalog.h"
#include "core/src/models/desk_records.h"
#include "core/src/models/lab_company.h"
#include "core/src/models/lab_qc.h"
#include "core/src/models/lab_sample.h"
#include "core/src/models/lab_test.h"
#include "core/src/models/lab_value.h"
#include "core/src/models/lab_worklist.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimeZone>

#include <cstdio>
#include <optional>
#include <vector>

using namespace zuvo;
using namespace Qt::Literals::StringLiterals;

namespace {

using zuvo::test::json;

// The rows with id "2" and 3.5 go, and ids 1, 4 and 5 stay, which makes three. An id written as
// text is not enough here, though LabTest and LabValue accept one.
TEST(DeskCatalogReading, ReadsRowsLenientlyAndLeavesOutRowsWithoutAnIntegerId) {
    const DeskCatalog catalog = DeskCatalog::fromJson(json(R"({
        "tests": [{"id": 1, "name": "CBC", "code": 12, "aliases": ["Blood", "صورة"], "price": "75.5"},
                  {"id": "2", "name": "x", "price": 1}, {"id": 3.5, "price": 1},
                  {"id": 4, "name": "Vit D", "price": null}, {"id": 5}],
        "companies": [{"id": 7}, 3]})"));
    // The rows are indexed below, so a wrong size has to end the test before an index runs past
    // the list.
    ASSERT_EQ(catalog.tests.size(), 3);
    EXPECT_TRUE(catalog.panels.isEmpty()); // absent
    const CatalogRow& cbc = catalog.tests[0];
    EXPECT_EQ(cbc.price, 75.5);
    EXPECT_EQ(cbc.priceText, u"75.5"_s); // as the add-tests dialog shows it
    EXPECT_EQ(cbc.codeKey, u"12"_s);
    // The search looks in the aliases and ignores the case they were sent in: "blood" finds
    // "Blood". An empty search matches the row.
    EXPECT_TRUE(cbc.matches(u"blood"_s));
    EXPECT_TRUE(cbc.matches(u"صورة"_s));
    EXPECT_TRUE(cbc.matches({}));
    EXPECT_FALSE(cbc.matches(u"urine"_s));
    EXPECT_EQ(catalog.tests[1].price, std::nullopt); // null is no price
    EXPECT_EQ(catalog.tests[2].name, QString());
    EXPECT_EQ(catalog.companies.size(), 1u);
    EXPECT_TRUE(DeskCatalog::fromJson(json(R"({"tests": "none"})")).tests.isEmpty());
}

// A value reads as far as it reads: texts are text forms, numbers may come as texts.
TEST(DeskRecordsReading, PatientsVisitsAndTheSavedOrderReadAsTheDeskShowsThem) {
    // The bare 2 is no patient and is left out, so two of the three entries stay. Each id is kept
    // as a Json value of the kind it came in, 3 as a number and "4" as a text.
    const QList<DeskPatient> patients = deskPatientsOf(json(R"({"data": [
        {"id": 3, "name": "منى", "phone": null, "age": 30, "has_app": "true"}, 2,
        {"id": "4", "phone": 100, "has_app": true}]})"));
    ASSERT_EQ(patients.size(), 2);
    EXPECT_EQ(patients[0].id, Json(3));
    EXPECT_EQ(patients[0].name, u"منى"_s);
    EXPECT_EQ(patients[0].phone, std::nullopt);
    EXPECT_EQ(patients[0].age, u"30"_s);
    EXPECT_FALSE(patients[0].hasApp);     // only true itself counts
    EXPECT_EQ(patients[1].id, Json("4")); // sent back as it came
    EXPECT_EQ(patients[1].phone, u"100"_s);
    EXPECT_TRUE(patients[1].hasApp);
    EXPECT_TRUE(deskPatientsOf(json(R"({"data": {"id": 1}})")).isEmpty());

    const DeskVisit visit = DeskVisit::fromJson(
        json(R"({"code": "A1", "date": null, "tests": ["CBC", 5], "total": 150.5})"));
    EXPECT_EQ(visit.code, u"A1"_s);
    EXPECT_EQ(visit.date, QString()); // never "null"
    EXPECT_EQ(visit.tests, (QStringList{u"CBC"_s, u"5"_s}));
    EXPECT_EQ(visit.total, u"150.5"_s);
    EXPECT_TRUE(DeskVisit::fromJson(json(R"({"tests": "CBC"})")).tests.isEmpty());

    const DeskSavedOrder saved = DeskSavedOrder::fromJson(
        json(R"({"id": 31, "code": "L-31", "total": "150.00", "paid_amount": 100})"));
    // The id is strict: the integer 31 reads and the text "31" throws. The amounts are texts, so
    // "150.00" keeps its zeros and the number 100 becomes "100".
    EXPECT_EQ(saved, (DeskSavedOrder{31, u"L-31"_s, u"150.00"_s, u"100"_s}));
    EXPECT_THROW(DeskSavedOrder::fromJson(json(R"({"id": "31"})")), RecordError);

    // A number where a name belongs shows as its text.
    const DeskVisitTexts texts = DeskVisitTexts::fromJson(
        json(R"({"updated_by": 1, "handed_to": "الأب", "registered_by": null})"));
    EXPECT_EQ(texts, (DeskVisitTexts{std::nullopt, u"الأب"_s, std::nullopt, u"1"_s}));

    // These readers take the company's JSON itself each time. A percent written as text reads as a
    // number, "10" as 10.0, one that is no number gives 0, and a missing id gives a null Json as
    // the id to send.
    const Json company = json(R"({"name": 7, "discount_percent": "10", "cover_percent": "x"})");
    EXPECT_EQ(desk_company::name(company), u"7"_s);
    EXPECT_EQ(desk_company::discountPercent(company), 10.0);
    EXPECT_EQ(desk_company::coverPercent(company), 0.0);
    EXPECT_EQ(desk_company::sentId(company), Json());

    // The contract part of the desk: a grade list of another shape offers no grade.
    const Json contracted = json(R"({"id": "9", "requires_letter": "true", "terms": 30,
        "grades": [{"name": "A", "cover_percent": 80}, {"name": null}]})");
    EXPECT_EQ(desk_company::id(contracted), 9);
    // A null inside a grade costs that grade its text and not its place, so two grades stay. An
    // entry that is no map, like the 3 below, empties the whole list, and grade A goes with it.
    EXPECT_EQ(desk_company::grades(contracted),
              (QList<desk_company::Grade>{{u"A"_s, u"80"_s}, {QString(), QString()}}));
    EXPECT_FALSE(desk_company::requiresLetter(contracted)); // only JSON true asks for the letter
    EXPECT_EQ(desk_company::terms(contracted), u"30"_s);
    EXPECT_TRUE(desk_company::grades(json(R"({"grades": [{"name": "A"}, 3]})")).isEmpty());
    EXPECT_TRUE(desk_company::grades(json(R"({"grades": "A"})")).isEmpty());
    EXPECT_EQ(desk_company::id(json(R"({"id": "x"})")), std::nullopt);
}

TEST(LabTestReading, EachKeyReadsByItsRuleAndTheRowStaysAsSent) {
    // Many keys hold a value of an odd kind, so that each reader is tried on its own rule. No
    // reader here asks for the key extra: it shows that json() gives back the whole row.
    const Json row = json(R"({"id": "7", "name": 12, "unit": null, "ref_low": 70, "price": "100",
        "aliases": ["Hb", 5], "discount_percent": "12.5", "is_available": 0, "extra": [1],
        "ranges": ["x", {"sex": "female", "low": 1}, {"sex": "male", "age_max": 12, "high": 3}]})");
    const LabTest test(row);
    EXPECT_EQ(test.json(), row);
    EXPECT_EQ(test.id(), 7);
    // id() gives the number and sentId() the value as it came, so the two differ for an id sent as
    // text.
    EXPECT_EQ(test.sentId(), Json("7"));
    EXPECT_EQ(test.name(), u"12"_s);
    EXPECT_EQ(test.unit(), std::nullopt);
    EXPECT_EQ(test.refLow(), u"70"_s);
    EXPECT_EQ(test.refHigh(), std::nullopt);
    EXPECT_EQ(test.price(), u"100"_s);
    EXPECT_EQ(test.aliases(), u"Hb, 5"_s);
    EXPECT_EQ(test.discountPercent(), 12.5);
    EXPECT_TRUE(test.available()); // only false itself switches it off
    // An entry that is no map keeps its place, with isMap false. The positions therefore match the
    // list as sent: editedRanges() points to 1 for the female range and to 2 for the one with
    // age_max 12, and dropping the "x" would shift both.
    const std::vector<LabTest::Range> ranges = test.ranges();
    ASSERT_EQ(ranges.size(), 3u);
    EXPECT_FALSE(ranges[0].isMap);
    EXPECT_EQ(ranges[1].sex, LabTest::Range::Sex::Female);
    EXPECT_EQ(ranges[2].ageMax, u"12"_s);
    EXPECT_EQ(test.editedRanges().women, 1u);
    EXPECT_EQ(test.editedRanges().children, 2u);

    const LabTest odd(json(R"([1, 2])"));
    EXPECT_EQ(odd.id(), std::nullopt);
    EXPECT_EQ(odd.sentId(), Json());
    EXPECT_TRUE(odd.ranges().empty());
    EXPECT_EQ(odd.rangeList(), Json::array());
    // Null data means no tests, but an entry that is no map throws instead of being left out as in
    // the desk catalog.
    EXPECT_EQ(labTestsOf(json(R"({"data": null})")).size(), 0u);
    EXPECT_THROW(labTestsOf(json(R"({"data": [1]})")), RecordError);
}

TEST(LabValueReading, ReadsEachKeyLeniently) {
    struct Case {
        const char* row;
        std::optional<qint64> id;
        QString test;
        QString value;
        std::optional<QString> unit;
        ValueStatus status;
        ValueFlag flag;
        bool culture;
        // The size of the antibiotics list, or nullopt where there must be no list at all; 0 is a
        // list without entries.
        std::optional<qsizetype> antibiotics;
        std::optional<QString> refLow;
    };
    // Status and flag match by exact text, so "Approved" and "NORMAL" give the value other, as do
    // a missing key and a value that is no text. The number 6.90 loses its last zero, since its
    // text form is made from the parsed number.
    const std::vector<Case> cases = {
        {R"({"id": 5, "test": "CBC", "value": "12", "unit": "g/dL", "status": "draft",
             "flag": "high", "ref_low": 11})",
         5, u"CBC"_s, u"12"_s, u"g/dL"_s, ValueStatus::draft, ValueFlag::high, false, std::nullopt,
         u"11"_s},
        // An id written as text still names the value; 2.5 and "x" do not.
        {R"({"id": "7", "value": 6.90, "status": "approved", "flag": "critical"})",
         7,
         {},
         u"6.9"_s,
         std::nullopt,
         ValueStatus::approved,
         ValueFlag::critical,
         false,
         std::nullopt,
         std::nullopt},
        {R"({"id": 2.5, "test": null, "unit": null, "status": 3, "flag": ["critical"]})",
         std::nullopt,
         {},
         {},
         std::nullopt,
         ValueStatus::other,
         ValueFlag::other,
         false,
         std::nullopt,
         std::nullopt},
        {R"({"id": "x", "status": "Approved", "flag": "NORMAL"})",
         std::nullopt,
         {},
         {},
         std::nullopt,
         ValueStatus::other,
         ValueFlag::other,
         false,
         std::nullopt,
         std::nullopt},
        // Details of any shape mark a culture; only a map lists antibiotics, every entry counted.
        {R"({"details": {"antibiotics": [{"name": "AMX", "result": "S"}, 5]}})",
         std::nullopt,
         {},
         {},
         std::nullopt,
         ValueStatus::other,
         ValueFlag::other,
         true,
         2,
         std::nullopt},
        {R"({"details": {"antibiotics": "none"}})",
         std::nullopt,
         {},
         {},
         std::nullopt,
         ValueStatus::other,
         ValueFlag::other,
         true,
         0,
         std::nullopt},
        {R"({"details": [1]})",
         std::nullopt,
         {},
         {},
         std::nullopt,
         ValueStatus::other,
         ValueFlag::other,
         true,
         std::nullopt,
         std::nullopt},
        // A row that is no map is an empty value.
        {R"([1, 2])",
         std::nullopt,
         {},
         {},
         std::nullopt,
         ValueStatus::other,
         ValueFlag::other,
         false,
         std::nullopt,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const LabValue v = LabValue::fromJson(json(c.row));
        EXPECT_EQ(v.id, c.id);
        EXPECT_EQ(v.test, c.test);
        EXPECT_EQ(v.value, c.value);
        EXPECT_EQ(v.unit, c.unit);
        EXPECT_EQ(v.status, c.status);
        EXPECT_EQ(v.flag, c.flag);
        EXPECT_EQ(v.culture, c.culture);
        EXPECT_EQ(v.antibiotics ? std::optional(v.antibiotics->size()) : std::nullopt,
                  c.antibiotics);
        EXPECT_EQ(v.refLow, c.refLow);
    }
    const LabValue culture =
        LabValue::fromJson(json(R"({"details": {"antibiotics": [{"name": 7, "result": null}]}})"));
    // The optional has to hold a list before the next line dereferences it, so a missing one ends
    // the test here.
    ASSERT_TRUE(culture.antibiotics);
    EXPECT_EQ(culture.antibiotics->front(), (Antibiotic{u"7"_s, {}}));
    // The flag's own text is kept for a flag the client does not know.
    EXPECT_EQ(LabValue::fromJson(json(R"({"flag": ["critical"]})")).flagText, u"[\"critical\"]"_s);
}

TEST(LabSampleReading, ReadsEachKeyLeniently) {
    struct Case {
        const char* row;
        std::optional<qint64> id;
        QString code;
        std::optional<QString> kind;
        SampleStatus status;
        QString statusText;
        std::optional<QString> reason;
    };
    // The text "9" is an id and 9.0 is not: a number written with a decimal part, even a zero one,
    // gives nullopt. A status outside the known set reads as other, and statusText keeps what
    // came, down to the compact JSON of a map.
    const std::vector<Case> cases = {
        {R"({"id": 9, "code": "S-000123", "kind": "دم", "status": "collected"})", 9, u"S-000123"_s,
         u"دم"_s, SampleStatus::collected, u"collected"_s, std::nullopt},
        {R"({"id": "9", "code": 123, "status": "rejected", "reject_reason": "متجلط"})", 9, u"123"_s,
         std::nullopt, SampleStatus::rejected, u"rejected"_s, u"متجلط"_s},
        {R"({"id": 9.0, "kind": null, "status": "lost"})",
         std::nullopt,
         {},
         std::nullopt,
         SampleStatus::other,
         u"lost"_s,
         std::nullopt},
        {R"({"status": {"step": 2}, "reject_reason": 4})",
         std::nullopt,
         {},
         std::nullopt,
         SampleStatus::other,
         u"{\"step\":2}"_s,
         u"4"_s},
        {R"("S-1")", std::nullopt, {}, std::nullopt, SampleStatus::other, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const LabSample s = LabSample::fromJson(json(c.row));
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(s.code, c.code);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.statusText, c.statusText);
        EXPECT_EQ(s.rejectReason, c.reason);
    }
}

TEST(QcOverviewReading, ListsOfOddShapesReadAsFarAsTheyRead) {
    struct Case {
        const char* answer;
        std::size_t runs;
        // The length of the list of ids, which can exceed the number of rows: duplicates and ids
        // that are no integers count too.
        qsizetype count;
        std::vector<QcOutOfControl> rows;
        std::optional<qsizetype> due;
    };
    // For the ids 4, 3, 9, 4 the count is 4 and the rows are 4, 3 and 9 in that order, because a
    // repeated id adds no second row. Test 9 has no run and test 3's first run has no name, so
    // both get the fallback name. The due count is nullopt unless due_tests is a list, and an
    // empty list gives 0.
    const std::vector<Case> cases = {
        {R"({})", 0, 0, {}, std::nullopt},
        {R"([1, 2])", 0, 0, {}, std::nullopt},
        {R"({"data": "none", "out_of_control_tests": {"1": 1}, "due_tests": 3})",
         0,
         0,
         {},
         std::nullopt},
        {R"({"data": [], "out_of_control_tests": [], "due_tests": []})", 0, 0, {}, 0},
        // Entries that are no runs are left out; ids that are no integers get no row but count.
        {R"({"data": [{"test_id": 1, "test": "CBC"}, 5, null],
             "out_of_control_tests": [1, "1", 2.5, "x", null], "due_tests": [{}, {}]})",
         1,
         5,
         {{1, u"CBC"_s}},
         2},
        // The first run of a test names it, with or without a name; "تحليل" otherwise.
        {R"({"data": [{"test_id": "3"}, {"test_id": 3, "test": "TSH"}, {"test_id": 4,
             "test": "Na"}], "out_of_control_tests": [4, 3, 9, 4]})",
         3,
         4,
         {{4, u"Na"_s}, {3, u"تحليل"_s}, {9, u"تحليل"_s}},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const QcOverview overview = QcOverview::fromJson(json(c.answer));
        EXPECT_EQ(overview.runs.size(), c.runs);
        EXPECT_EQ(overview.outOfControlCount, c.count);
        EXPECT_EQ(overview.outOfControl, c.rows);
        EXPECT_EQ(overview.dueCount, c.due);
    }
}

TEST(QcOverviewReading, RunsKeepTheirNumbersAsSentAndTheirClosedSets) {
    const QcRun run = QcRun::fromJson(json(
        R"({"test_id": "12", "test": "CBC", "level": "L3", "status": "out", "value": 5.0,
            "mean": "5", "sd": null, "z": -1.25})"));
    EXPECT_EQ(run.testId, 12);
    // Level and status are closed sets. "L3" is outside the first and becomes other, but label()
    // still shows the text that came.
    EXPECT_EQ(run.level, QcLevel::other);
    EXPECT_EQ(run.level.label(), u"L3"_s);
    EXPECT_EQ(run.status, QcStatus::out);
    // The figures are texts: the number 5.0 keeps its decimal and the text "5" gains none. A null
    // sd is nullopt.
    EXPECT_EQ(run.value, u"5.0"_s);
    EXPECT_EQ(run.mean, u"5"_s);
    EXPECT_EQ(run.sd, std::nullopt);
    EXPECT_EQ(run.z, u"-1.25"_s);

    // A verdict is read from the map under data, and an answer without one throws, where
    // QcOverview reads as empty.
    EXPECT_EQ(QcVerdict::fromJson(json(R"({"data": {"status": "warning", "z": 2.1}})")),
              (QcVerdict{QcStatus::warning, u"2.1"_s}));
    for (const char* answer : {R"({})", R"({"data": [1]})", R"({"data": "out"})"})
        EXPECT_THROW(QcVerdict::fromJson(json(answer)), RecordError) << answer;
}

// 20,000 ids against 20,000 runs: the runs are indexed once, so each id costs a look-up.
TEST(QcOverviewReading, ManyIdsAgainstManyRunsAreMatchedInOnePass) {
    constexpr int n = 20000;
    Json data = Json::array();
    Json ids = Json::array();
    for (int i = 0; i < n; ++i) {
        data.push_back(Json{{"test_id", i}, {"test", "T" + std::to_string(i)}});
        ids.push_back(n - 1 - i); // the last run's test first: a scan would walk every run
    }
    ids.push_back(0); // a duplicate counts, but has no second row
    ids.push_back(n); // no run names it
    const Json answer{{"data", data}, {"out_of_control_tests", ids}};
    QElapsedTimer clock;
    clock.start();
    const QcOverview overview = QcOverview::fromJson(answer);
    const qint64 elapsed = clock.elapsed();
    std::printf("reading %d ids against %d runs: %lld ms\n", n, n, static_cast<long long>(elapsed));
    // The ids number n + 2: the n counted down, the second 0 and the unmatched n. The repeated 0
    // adds no row, which leaves n + 1 rows, while the count keeps all 20002.
    ASSERT_EQ(overview.outOfControl.size(), std::size_t(n + 1));
    EXPECT_EQ(overview.outOfControlCount, n + 2);
    EXPECT_EQ(overview.outOfControl.front(), (QcOutOfControl{n - 1, u"T19999"_s}));
    EXPECT_EQ(overview.outOfControl[std::size_t(n - 1)], (QcOutOfControl{0, u"T0"_s}));
    EXPECT_EQ(overview.outOfControl.back(), (QcOutOfControl{n, u"تحليل"_s}));
    // Far above a linear reading even under the sanitizers, far below a quadratic one.
    EXPECT_LT(elapsed, 20000);
}

TEST(WorklistReading, ListsOfOddShapesReadAsEmptyAndRowsAsFarAsTheyRead) {
    struct Case {
        const char* answer;
        std::vector<std::size_t> groups; // the orders of each group
        std::size_t unknown;
    };
    // An entry that is no map is left out, both as a group and as an order, so [5] does not count
    // among the unknown. A group stays even when its orders are a map or missing, with a size of
    // 0: the fifth case gives {0} and not {}.
    const std::vector<Case> cases = {
        {R"({})", {}, 0},
        {R"("busy")", {}, 0},
        {R"({"data": null, "unknown": null})", {}, 0},
        {R"({"data": {"test": "CBC"}, "unknown": "none"})", {}, 0},
        {R"({"data": [{"test": "CBC", "orders": {"order_id": 1}}, 7, "x"]})", {0}, 0},
        {R"({"data": [{"test": "CBC", "orders": [{"order_id": 1}, 2, {"order_id": 3}]},
                      {"test": "TSH"}], "unknown": [{"order_id": 4}, [5]]})",
         {2, 0},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const Worklist worklist = Worklist::fromJson(json(c.answer));
        std::vector<std::size_t> groups;
        for (const WorklistGroup& group : worklist.groups)
            groups.push_back(group.orders.size());
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(worklist.unknown.size(), c.unknown);
        // A group without orders still makes the worklist non-empty: empty() needs no groups and
        // no unknown orders.
        EXPECT_EQ(worklist.empty(), c.groups.empty() && c.unknown == 0);
    }
}

TEST(WorklistReading, AnOrderRowReadsTextFormsAndAStrictDate) {
    using State = WorklistOrder::SampleState;
    struct Case {
        const char* row;
        std::optional<QString> orderId;
        QString patient;
        State state;
        std::optional<QDateTime> since;
    };
    // Both rows with a full date-time name this moment, since 10:30 at +02:00 is 08:30 UTC.
    // QDateTime compares moments, so the check holds in whatever time zone the test runs.
    const QDateTime utc(QDate(2025, 3, 1), QTime(8, 30), QTimeZone::utc());
    // A status of dispatched or preparing gives inAnalysis even without a sample. In the other
    // rows the sample decides: "S-9" gives drawn, a missing one notDrawn, and the number 0 counts
    // as a sample. An empty order_id reads as nullopt.
    const std::vector<Case> cases = {
        {R"({"order_id": 31, "patient": "منى", "code": "L-1", "sample": "S-9",
             "status": "accepted", "since": "2025-03-01T08:30:00Z"})",
         u"31"_s, u"منى"_s, State::drawn, utc.toLocalTime()},
        {R"({"order_id": "31", "status": "dispatched", "since": "2025-03-01T10:30:00+02:00"})",
         u"31"_s,
         {},
         State::inAnalysis,
         utc.toLocalTime()},
        {R"({"status": "preparing", "sample": null, "since": "yesterday"})",
         std::nullopt,
         {},
         State::inAnalysis,
         std::nullopt},
        {R"({"order_id": "", "patient": 5, "status": "accepted", "since": 1740817800})",
         std::nullopt, u"5"_s, State::notDrawn, std::nullopt},
        {R"({"status": ["preparing"], "sample": 0})", std::nullopt, {}, State::drawn, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const WorklistOrder order = WorklistOrder::fromJson(json(c.row));
        EXPECT_EQ(order.orderId, c.orderId);
        EXPECT_EQ(order.patient, c.patient);
        EXPECT_EQ(order.sampleState(), c.state);
        EXPECT_EQ(order.since, c.since);
    }
}

TEST(LabCompanyReading, RowsReadLenientlyWhileTheListMustBeOne) {
    const std::vector<LabCompany> companies = LabCompany::listFrom(json(
        R"({"data": [{"id": 4, "name": "نيل", "discount_percent": 10, "cover_percent": "80",
                      "balance": "1250.5"},
                     {"id": "5", "name": null, "balance": "كثير"},
                     {"id": 2.5, "discount_percent": 12.50, "balance": "inf"}]})"));
    ASSERT_EQ(companies.size(), 3U);
    // The percents become texts and the balance a number, whichever kind was sent: 10 gives "10"
    // and "1250.5" gives 1250.5.
    EXPECT_EQ(companies[0], (LabCompany{4, u"نيل"_s, u"10"_s, u"80"_s, 1250.5}));
    EXPECT_EQ(companies[1], (LabCompany{5, std::nullopt, std::nullopt, std::nullopt, 0}));
    // An unreadable id leaves the row in the list with nullopt, unlike in the desk catalog, which
    // drops such a row.
    EXPECT_EQ(companies[2].id, std::nullopt);
    EXPECT_EQ(companies[2].discountPercent, u"12.5"_s);
    EXPECT_EQ(companies[2].balance, 0); // never a number that cannot be shown

    const std::vector<LabReferrer> referrers = LabReferrer::listFrom(
        json(R"({"data": [{"name": "د. سامي", "patients": 3, "orders": "4", "total": "900"}]})"));
    ASSERT_EQ(referrers.size(), 1U);
    EXPECT_EQ(referrers[0], (LabReferrer{u"د. سامي"_s, u"3"_s, u"4"_s, 900}));

    for (const char* answer : {R"({})", R"({"data": null})", R"({"data": []})"})
        EXPECT_TRUE(LabCompany::listFrom(json(answer)).empty()) << answer;
    // Data that is there but is no list of maps throws. A single bad entry is enough: [4] fails
    // the whole answer.
    for (const char* answer : {R"({"data": {"id": 4}})", R"({"data": [4]})", R"({"data": "x"})"})
        EXPECT_THROW(LabReferrer::listFrom(json(answer)), RecordError) << answer;
}

} // namespace
