/*
 * Checks the requests and answer parsing of the repositories for supplies, leads, delivery zones,
 * data transfer and the password. Plain JSON calls are listed in tables for runCases, which
 * compares each request with its row, while results worth checking are captured in locals and
 * examined afterwards. The two file uploads have tests of their own, because their multipart
 * bodies are checked part by part. The last test feeds answers of the wrong shape to the reading
 * calls and expects RecordError from each.
 */
#include "core/src/json/record_reader.h"
#include "core/src/repositories/crm_repository.h"
#include "core/src/repositories/data_transfer_repository.h"
#include "core/src/repositories/supplies_repository.h"
#include "core/src/repositories/zones_repository.h"
#include "tests/core/repositories/repository_fixture.h"

#include <functional>
#include <optional>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

namespace {

// Lets a call with any result type serve where a Task<> is needed, by awaiting it and discarding
// the value. An exception thrown by the call still passes through the await, which the test of
// wrong answers relies on.
template <class T> QCoro::Task<> dropped(QCoro::Task<T> call) {
    co_await std::move(call);
}

// All five repositories share the fixture's client, which the base class has built before these
// members are initialised.
class StockRepositoriesTest : public RepositoryFixture {
protected:
    SuppliesRepository supplies{api, 12};
    CrmRepository crm{api, 12};
    // In this fixture market is the zones repository, and account below is the one that changes
    // the password.
    ZonesRepository market{api, 12};
    DataTransferRepository transfer{api, 12};
    PasswordRepository account{api};
};

} // namespace

TEST_F(StockRepositoriesTest, SuppliesCallsSendTheirRequests) {
    // The case lambdas write to these by reference, so they are declared before the table and read
    // only after runCases has returned.
    QList<Supply> list;
    qint64 newId = 0;
    QList<SupplyBatch> batches;
    SuppliesReport report;
    // The expected bodies fix the key order and the number format as well as the values, since
    // they are compared as bytes. Several rows share a method and path; runCases clears the
    // recorded requests and sets the answer anew before each one, so the rows do not disturb each
    // other.
    const std::vector<RequestCase> cases = {
        {"list",
         [&]() -> QCoro::Task<> { list = co_await supplies.list(); },
         get,
         q("/provider/12/supplies"),
         std::nullopt,
         {},
         R"({"data":[{"id":4,"name":"شرائط","stock":"12","low":true,"note":"في الثلاجة"}]})"},
        {"add with every value",
         [&]() -> QCoro::Task<> {
             // With every value set, all four keys are sent. The result is the id found under
             // "data", here 31.
             NewSupply supply{q("قفازات"), q("علبة"), 5, q("مقاس M")};
             newId = co_await supplies.add(std::move(supply));
         },
         post, q("/provider/12/supplies"), std::nullopt,
         R"({"name":"قفازات","unit":"علبة","min_qty":5,"note":"مقاس M"})", R"({"data":{"id":31}})"},
        {"add with the name only",
         [&] {
             // An addition leaves out what is not set: the null unit and note and the absent
             // reorder level give a body with the name alone.
             return dropped(supplies.add({q("قفازات"), {}, std::nullopt, {}}));
         },
         post, q("/provider/12/supplies"), std::nullopt, R"({"name":"قفازات"})",
         R"({"data":{"id":1}})"},
        {"add with a reorder level of 0",
         [&] {
             // A reorder level of 0 is a value, not an absence, so min_qty must be sent. Testing
             // the number for truth instead of testing the optional would lose it.
             return dropped(supplies.add({q("x"), {}, 0, {}}));
         },
         post, q("/provider/12/supplies"), std::nullopt, R"({"name":"x","min_qty":0})",
         R"({"data":{"id":1}})"},
        {"update clears the unit and the note",
         [&] {
             // An update differs from an addition here: an absent unit or note is sent as an
             // explicit null instead of being left out.
             return supplies.update(4, {q("قفازات"), std::nullopt, 0, std::nullopt});
         },
         patch, q("/provider/12/supplies/4"), std::nullopt,
         R"({"name":"قفازات","unit":null,"min_qty":0,"note":null})", R"({"data":{}})"},
        {"update with empty texts",
         [&] {
             // Empty texts stay "" in an update and are not turned into null, so the two remain
             // distinct on the wire.
             return supplies.update(4, {q("قفازات"), q(""), 3, q("")});
         },
         patch, q("/provider/12/supplies/4"), std::nullopt,
         R"({"name":"قفازات","unit":"","min_qty":3,"note":""})", R"({"data":{}})"},
        {"delete",
         [&] { return dropped(supplies.deleteSupply(4)); },
         del,
         q("/provider/12/supplies/4"),
         std::nullopt,
         {},
         R"({"data":{}})"},
        {"batches",
         [&]() -> QCoro::Task<> { batches = co_await supplies.batches(4); },
         get,
         q("/provider/12/supplies/4/batches"),
         std::nullopt,
         {},
         R"({"data":[{"id":9,"qty":3,"expires_on":"2027-03-05","expired":false}]})"},
        {"receive with every value",
         [&] {
             // The date goes out as year-month-day text, while the quantity stays an integer and
             // the cost a decimal number.
             return supplies.receive(4, {q("B-7"), 20, QDate(2027, 3, 5), 12.5});
         },
         post, q("/provider/12/supplies/4/batches"), std::nullopt,
         R"({"batch_no":"B-7","qty":20,"expires_on":"2027-03-05","cost":12.5})", R"({"data":{}})"},
        {"receive with a quantity only",
         [&] {
             // The null batch number, absent date and absent cost are all left out, so only the
             // quantity remains.
             return supplies.receive(4, {{}, 1, std::nullopt, std::nullopt});
         },
         post, q("/provider/12/supplies/4/batches"), std::nullopt, R"({"qty":1})",
         R"({"data":{}})"},
        {"receive in a year under a thousand",
         [&] {
             // The year is padded to four digits, so 987 becomes "0987". Printing the bare number
             // would give "987-01-02", which is not the ISO form.
             return supplies.receive(4, {{}, 1, QDate(987, 1, 2), std::nullopt});
         },
         post, q("/provider/12/supplies/4/batches"), std::nullopt,
         R"({"qty":1,"expires_on":"0987-01-02"})", R"({"data":{}})"},
        {"use with a note", [&] { return dropped(supplies.consume(4, 2, q("مريض"))); }, post,
         q("/provider/12/supplies/4/use"), std::nullopt, R"({"qty":2,"note":"مريض"})",
         R"({"data":{}})"},
        {"use without a note", [&] { return dropped(supplies.consume(4, 2, {})); }, post,
         q("/provider/12/supplies/4/use"), std::nullopt, R"({"qty":2})", R"({"data":{}})"},
        {"write-off", [&] { return dropped(supplies.writeOff(4, 9, 1, q("كسر"))); }, post,
         q("/provider/12/supplies/4/write-off"), std::nullopt,
         R"({"batch_id":9,"qty":1,"note":"كسر"})", R"({"data":{}})"},
        {"write-off without a note", [&] { return dropped(supplies.writeOff(4, 9, 1, {})); }, post,
         q("/provider/12/supplies/4/write-off"), std::nullopt, R"({"batch_id":9,"qty":1})",
         R"({"data":{}})"},
        {"report",
         [&]() -> QCoro::Task<> { report = co_await supplies.report(); },
         get,
         q("/provider/12/supplies/report"),
         std::nullopt,
         {},
         R"({"data":{"expired":[{"name":"x","qty":2,"expires_on":"2026-01-01"}]}})"}};
    runCases(cases);
    // The size is asserted, not just expected, because the lines below index the first element.
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].id(), 4);
    // The stock came as the text "12" and is read as a number.
    EXPECT_EQ(list[0].stock(), 12);
    EXPECT_TRUE(list[0].low());
    EXPECT_EQ(list[0].note(), q("في الثلاجة"));
    // The other additions discard their result, so this still holds the id 31 from the one case
    // that stores it.
    EXPECT_EQ(newId, 31);
    ASSERT_EQ(batches.size(), 1);
    EXPECT_EQ(batches[0].expiresOn(), QDate(2027, 3, 5));
    // The answer held only the expired list. The other two lists were missing from it and must
    // come out empty rather than fail the reading.
    EXPECT_EQ(report.expired.size(), 1);
    EXPECT_TRUE(report.expiring.isEmpty());
    EXPECT_TRUE(report.lowStock.isEmpty());
}

TEST_F(StockRepositoriesTest, LeadCallsSendTheirRequests) {
    CrmStats stats;
    // Queries are given here as plain text, so expectQuery compares the raw string and the order
    // of the parameters matters. The leads call takes the source first and the status second, yet
    // the status must come first in the query. A filter that is not given leaves no empty
    // parameter behind, and with neither there is no query string at all.
    const std::vector<RequestCase> cases = {
        {"all leads",
         [&] { return dropped(crm.leads()); },
         get,
         q("/provider/12/crm/leads"),
         std::nullopt,
         {},
         R"({"data":[]})"},
        {"both filters: status before source",
         [&] { return dropped(crm.leads(q("facebook"), q("booked"))); },
         get,
         q("/provider/12/crm/leads"),
         q("status=booked&source=facebook"),
         {},
         R"({"data":[]})"},
        {"the source alone",
         [&] { return dropped(crm.leads(q("google"), {})); },
         get,
         q("/provider/12/crm/leads"),
         q("source=google"),
         {},
         R"({"data":[]})"},
        {"add with every value",
         [&] {
             // The phone number is sent with the Arabic digits as given; the repository does not
             // convert them to ASCII.
             return dropped(crm.addLead(
                 {q("منى"), q("٠١٠١٢٣"), q("tiktok"), q("رمضان"), q("تتصل بعد العصر")}));
         },
         post, q("/provider/12/crm/leads"), std::nullopt,
         R"({"name":"منى","phone":"٠١٠١٢٣","source":"tiktok","campaign":"رمضان","notes":"تتصل بعد العصر"})",
         R"({"data":{"id":3}})"},
        {"add without campaign and notes",
         [&] {
             // A null campaign and null notes are left out of the body, as with the optional
             // values of a new supply.
             return dropped(crm.addLead({q("منى"), q("010"), q("facebook"), {}, {}}));
         },
         post, q("/provider/12/crm/leads"), std::nullopt,
         R"({"name":"منى","phone":"010","source":"facebook"})", R"({"data":{"id":3}})"},
        {"status", [&] { return crm.updateLead(3, q("lost")); }, patch,
         q("/provider/12/crm/leads/3"), std::nullopt, R"({"status":"lost"})", R"({"data":{}})"},
        {"contact with a note", [&] { return dropped(crm.logContact(3, q("ردت"))); }, post,
         q("/provider/12/crm/leads/3/contact"), std::nullopt, R"({"note":"ردت"})",
         R"({"data":{}})"},
        {"contact without a note", [&] { return dropped(crm.logContact(3)); }, post,
         q("/provider/12/crm/leads/3/contact"), std::nullopt, R"({})", R"({"data":{}})"},
        {"delete",
         [&] { return dropped(crm.deleteLead(3)); },
         del,
         q("/provider/12/crm/leads/3"),
         std::nullopt,
         {},
         R"({"data":{}})"},
        {"stats",
         [&]() -> QCoro::Task<> { stats = co_await crm.stats(); },
         get,
         q("/provider/12/crm/stats"),
         std::nullopt,
         {},
         R"({"data":{"total":9,"booked_by_source":{"facebook":3.0,"google":2}}})"}};
    runCases(cases);
    EXPECT_EQ(stats.total, 9);
    // booked() adds up the counts by source: 3 for facebook and 2 for google make 5. The 3.0 in
    // the answer is accepted as the whole number 3.
    EXPECT_EQ(stats.booked(), 5);
    EXPECT_EQ(stats.bookedBySource.value(q("facebook")), 3);
}

TEST_F(StockRepositoriesTest, ALeadFileGoesAsRawBytesWithoutAMediaTypeAndWithItsSource) {
    const QString path = q("/provider/12/crm/leads/import");
    // This test does not go through runCases, so nothing clears the recorded requests: the answer
    // is replaced before the second call, and both uploads are examined together at the end.
    server.on(post, path, Answer::json(parsed(R"({"data":{"imported":4,"skipped":["سطر 3",7]}})")));
    const LeadImport result = runTask(crm.importLeads("a,b\n", q("عملاء.csv"), q("instagram")));
    EXPECT_EQ(result.imported, 4);
    // An entry of the skipped list that is not text is kept as its text form, so the number 7
    // becomes "7".
    EXPECT_EQ(result.skipped, (QStringList{q("سطر 3"), q("7")}));
    server.on(post, path, Answer::json(parsed(R"({"data":{}})")));
    const LeadImport empty = runTask(crm.importLeads("x", q("b.txt")));
    // An empty data map is a valid answer and gives a default result. Data that is a list is
    // refused, as the last test of this group shows.
    EXPECT_EQ(empty, LeadImport{});

    const QList<RecordedRequest> sent = server.requestsTo(post, path);
    ASSERT_EQ(sent.size(), 2);
    ASSERT_EQ(sent[0].parts.size(), 2);
    // The parts are found by name, so their order is left open here. The pointer refers into sent,
    // which is not changed while the pointer is in use.
    const RecordedPart* file = nullptr;
    for (const RecordedPart& part : sent[0].parts) {
        if (part.name == q("source")) {
            EXPECT_EQ(part.bytes, QByteArray("instagram"));
        }
        if (part.name == q("file"))
            file = &part;
    }
    // Stops the test before the pointer is used if no part was named "file".
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->fileName, q("عملاء.csv"));
    EXPECT_EQ(file->bytes, QByteArray("a,b\n"));
    EXPECT_TRUE(file->contentType.isEmpty());
    // Without a source only the file goes; byte for byte, its part carries no Content-Type.
    ASSERT_EQ(sent[1].parts.size(), 1);
    EXPECT_EQ(sent[1].parts[0].name, q("file"));
    // The boundary differs from the fixed texts of this test in being chosen by the client, so it
    // is read from the request header before the expected body can be put together.
    const QByteArray type = sent[1].header("Content-Type").value_or(QByteArray());
    const qsizetype at = type.indexOf("boundary=");
    ASSERT_GE(at, 0) << type.toStdString();
    // The 9 is the length of "boundary=". Everything up to the end of the header is taken, so this
    // expects the boundary to be the last parameter.
    QByteArray boundary = type.mid(at + 9);
    // The value may be quoted. For "abc" with its quotes the size is 5, so three characters from
    // index 1 are kept.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // Comparing the whole body shows that no other header stands between Content-Disposition and
    // the content, which a check of parsed parts alone could miss.
    EXPECT_EQ(sent[1].body, "--" + boundary +
                                "\r\nContent-Disposition: form-data; name=\"file\"; "
                                "filename=\"b.txt\"\r\n\r\nx\r\n--" +
                                boundary + "--\r\n");
}

TEST_F(StockRepositoriesTest, ZonesTransferAndPasswordCallsSendTheirRequests) {
    std::optional<QString> link;
    // The export answers carry the url at the top level and not under "data". An answer of {} is
    // accepted there too: those rows discard the result, and the call must simply not throw.
    const std::vector<RequestCase> cases = {
        {"new zone over chosen cities",
         [&] {
             // The fee and minimum order are decimal numbers, so 25 is sent as 25.0, while the
             // minutes stay the integer 45.
             return market.addZone({q("الجيزة"), {q("الدقي"), q("العجوزة")}, 25, 100, 45});
         },
         post, q("/provider/12/zones"), std::nullopt,
         R"({"city":"الجيزة","areas":["الدقي","العجوزة"],"fee":25.0,"min_order":100.0,"minutes":45})",
         R"({"data":{}})"},
        {"new zone over the whole governorate",
         [&] {
             // An empty list of areas is left out altogether, whereas absent minutes are sent as
             // null. The two kinds of absence are not treated alike.
             return market.addZone({q("القاهرة"), {}, 0, 0, std::nullopt});
         },
         post, q("/provider/12/zones"), std::nullopt,
         R"({"city":"القاهرة","fee":0.0,"min_order":0.0,"minutes":null})", R"({"data":{}})"},
        {"zone numbers",
         [&] {
             // Only the three numbers are sent, without the city or areas. Switching a zone off,
             // below, uses the same path with is_active as its only key.
             return market.updateZone(5, {30, 0, 30});
         },
         patch, q("/provider/12/zones/5"), std::nullopt,
         R"({"fee":30.0,"min_order":0.0,"minutes":30})", R"({"data":{}})"},
        {"zone off", [&] { return market.setZoneActive(5, false); }, patch,
         q("/provider/12/zones/5"), std::nullopt, R"({"is_active":false})", R"({"data":{}})"},
        {"zone deleted",
         [&] { return market.deleteZone(5); },
         del,
         q("/provider/12/zones/5"),
         std::nullopt,
         {},
         R"({"data":{}})"},
        {"export over a period",
         [&]() -> QCoro::Task<> {
             // The pair becomes the keys "from" and "to" in that order. Without a period, as in
             // the next row, both are left out and the default format is xlsx.
             ExportChoice choice{q("csv"), std::pair{QDate(2025, 2, 3), QDate(2025, 2, 28)}};
             link = co_await transfer.exportLink(q("sales"), std::move(choice));
         },
         post, q("/provider/12/data-sets/sales/export-link"), std::nullopt,
         R"({"format":"csv","from":"2025-02-03","to":"2025-02-28"})",
         R"({"url":"https://files.test/x.csv"})"},
        {"export of a set without dates",
         [&] { return dropped(transfer.exportLink(q("tests"), {})); }, post,
         q("/provider/12/data-sets/tests/export-link"), std::nullopt, R"({"format":"xlsx"})",
         R"({})"},
        {"template", [&] { return dropped(transfer.templateLink(q("tests"))); }, post,
         q("/provider/12/data-sets/tests/export-link"), std::nullopt,
         R"({"format":"xlsx","template":true})", R"({})"},
        // The server's key stays one segment of the path: its "?" starts no query.
        {"a key that is no path segment", [&] { return dropped(transfer.templateLink(q("x?y"))); },
         post, q("/provider/12/data-sets/x?y/export-link"), std::nullopt,
         R"({"format":"xlsx","template":true})", R"({})"},
        {"password, untrimmed",
         [&] { return account.changePassword(q(" old "), q(" new pass "), q(" new pass ")); }, post,
         q("/me/password"), std::nullopt,
         R"({"current_password":" old ","password":" new pass ","password_confirmation":" new pass "})",
         R"({"data":{}})"}};
    runCases(cases);
    EXPECT_EQ(link, q("https://files.test/x.csv"));
    EXPECT_EQ(market.zonesPath(), q("/provider/12/zones"));
    EXPECT_EQ(transfer.setsPath(), q("/provider/12/data-sets"));
}

TEST_F(StockRepositoriesTest, TheImportSendsTheFileAsOctetStreamWithItsPass) {
    const QString path = q("/provider/12/data-sets/tests/import");
    // One answer serves both calls below, and the recorded requests are not cleared between them.
    server.on(
        post, path,
        Answer::json(parsed(
            R"({"data":{"rows":3,"created":"2","updated":1,"skipped":0,"errors":[{"line":4,"message":"x"}]}})")));
    const ImportReview review = runTask(transfer.importFile(q("tests"), q("t.xlsx"), "PK", true));
    // The created count arrives as the text "2" and has to be read as a number for this to hold.
    EXPECT_EQ(review.saved(), 3);
    // The line of an error is kept as text, so the number 4 in the answer becomes "4".
    EXPECT_EQ(review.errors, (QList<ImportError>{{q("4"), q("x")}}));
    runTask(transfer.importFile(q("tests"), q("t.xlsx"), "PK", false));
    const QList<RecordedRequest> sent = server.requestsTo(post, path);
    ASSERT_EQ(sent.size(), 2);
    // The first request came from the call with true and must carry dry_run as "1", the second
    // from the call with false and must carry "0". The index is also the order in which the calls
    // were made. Unlike the lead upload, the flag must come before the file, and the file part
    // names its media type.
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(sent[pass].parts.size(), 2);
        EXPECT_EQ(sent[pass].parts[0].name, q("dry_run"));
        EXPECT_EQ(sent[pass].parts[0].bytes, pass == 0 ? QByteArray("1") : QByteArray("0"));
        EXPECT_EQ(sent[pass].parts[1].name, q("file"));
        EXPECT_EQ(sent[pass].parts[1].fileName, q("t.xlsx"));
        EXPECT_EQ(sent[pass].parts[1].contentType, QByteArray("application/octet-stream"));
        EXPECT_EQ(sent[pass].parts[1].bytes, QByteArray("PK"));
    }
}

TEST_F(StockRepositoriesTest, AnswersOfTheWrongShapeFailAsRecords) {
    struct Wrong {
        const char* name;
        QString method;
        QString path;
        const char* answer;
        std::function<QCoro::Task<>()> call;
    };
    // The rules for numbers differ by field. An id must be an integer in the JSON, so "4" and 2.0
    // are both refused, although a stock of "12" is accepted elsewhere. A count by source may be
    // 3.0, as the stats case above shows, but not the text "2".
    const std::vector<Wrong> cases = {
        {"supplies under a map", get, q("/provider/12/supplies"), R"({"data":{}})",
         [&] { return dropped(supplies.list()); }},
        {"a supply without an integer id", get, q("/provider/12/supplies"),
         R"({"data":[{"id":"4"}]})", [&] { return dropped(supplies.list()); }},
        {"a batch that is no map", get, q("/provider/12/supplies/4/batches"), R"({"data":[3]})",
         [&] { return dropped(supplies.batches(4)); }},
        {"a report without data", get, q("/provider/12/supplies/report"), R"({})",
         [&] { return dropped(supplies.report()); }},
        {"an addition without the id", post, q("/provider/12/supplies"), R"({"data":{}})",
         [&] {
             return dropped(supplies.add({q("x"), {}, std::nullopt, {}}));
         }},
        {"a lead id of 2.0", get, q("/provider/12/crm/leads"), R"({"data":[{"id":2.0}]})",
         [&] { return dropped(crm.leads()); }},
        {"a count that is no number", get, q("/provider/12/crm/stats"),
         R"({"data":{"booked_by_source":{"google":"2"}}})", [&] { return dropped(crm.stats()); }},
        {"an import without data", post, q("/provider/12/crm/leads/import"), R"({"data":[]})",
         [&] { return dropped(crm.importLeads("x", q("a.csv"))); }},
        {"a review that is no map", post, q("/provider/12/data-sets/s/import"), R"({"data":[]})",
         [&] { return dropped(transfer.importFile(q("s"), q("a"), "x", true)); }},
    };
    // The server answers normally each time, so the exception has to come from reading the record.
    // Rows that share a path work because the answer is set again just before each call.
    for (const Wrong& c : cases) {
        server.on(c.method, c.path, Answer::json(parsed(c.answer)));
        EXPECT_THROW(runTask(c.call()), RecordError) << c.name;
    }
}
