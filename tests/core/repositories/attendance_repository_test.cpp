/*
 * Checks the attendance calls of one facility against a fake server: the requests they send, how
 * they read answers and how they fail. A table covers the plain calls, while the punch file has
 * its own test because its body is made of form parts. Reading is lenient about missing rows but
 * strict about wrong shapes, and the tests draw that line with small answers registered just
 * before a call. Where one path is used several times, the latest registration must apply. The
 * final test obtains repositories from the provider container to check that each facility has its
 * own.
 */
#include "core/src/api/form_data.h"
#include "core/src/json/record_reader.h"
#include "core/src/providers_office.h"
#include "core/src/repositories/attendance_repository.h"
#include "tests/core/repositories/repository_fixture.h"
#include "tests/support/core/app_harness.h"

#include <functional>
#include <optional>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

namespace {

class AttendanceRepositoryTest : public RepositoryFixture {
protected:
    // The tests spell out the same 12 in their paths, so the two must change together.
    AttendanceRepository attendance{api, 12};
};

} // namespace

TEST_F(AttendanceRepositoryTest, EveryCallSendsItsRequest) {
    using Rows = std::vector<Json>;
    // An empty map is the least that summary() accepts: a data that is missing, null or a list is
    // refused in a later test.
    const char* object = R"({"data":{}})";
    // The pairs are kept in the order from, to. Asking for unbound punches adds a third pair,
    // unmatched=1, after them; asking for every punch leaves that pair out and does not send it as
    // 0.
    const QueryPairs march{{q("from"), q("2025-03-01")}, {q("to"), q("2025-03-10")}};
    // The quoted "{}" of check in and check out is a body, an empty JSON object; the unquoted {}
    // of other rows leaves the field at its default. In the bind row, 901 identifies the punch in
    // the path and 40 the member in the body, and bind_biometric is expected as true although the
    // call never mentions it.
    const std::vector<RequestCase> cases = {
        {"check in", dropping<Json>([&] { return attendance.checkIn(); }), post,
         q("/provider/12/attendance/check-in"), std::nullopt, "{}"},
        {"check out", dropping<Json>([&] { return attendance.checkOut(); }), post,
         q("/provider/12/attendance/check-out"), std::nullopt, "{}"},
        {"summary",
         dropping<Json>([&] { return attendance.summary(q("2025-03-01"), q("2025-03-10")); }),
         get,
         q("/provider/12/attendance/summary"),
         march,
         {},
         object},
        {"every punch",
         dropping<Rows>([&] { return attendance.logs(q("2025-03-01"), q("2025-03-10"), false); }),
         get,
         q("/provider/12/attendance/logs"),
         march,
         {}},
        {"unbound punches only",
         dropping<Rows>([&] { return attendance.logs(q("2025-03-01"), q("2025-03-10"), true); }),
         get,
         q("/provider/12/attendance/logs"),
         QueryPairs{march[0], march[1], {q("unmatched"), q("1")}},
         {}},
        {"bind", dropping<Json>([&] { return attendance.bindPunch(901, 40); }), patch,
         q("/provider/12/attendance/punches/901"), std::nullopt,
         R"({"member_id":40,"bind_biometric":true})"},
        {"delete punch",
         dropping<Json>([&] { return attendance.deletePunch(901); }),
         del,
         q("/provider/12/attendance/punches/901"),
         std::nullopt,
         {}},
        {"devices",
         dropping<Rows>([&] { return attendance.devices(); }),
         get,
         q("/provider/12/attendance/devices"),
         std::nullopt,
         {}},
        {"bare device", dropping<Json>([&] {
             // The two empty fields must not appear in the body at all. The vendor is not given
             // here either, yet it is expected, so it comes from a default outside this test.
             return attendance.saveDevice({q("الاستقبال"), {}, {}});
         }),
         post, q("/provider/12/attendance/devices"), std::nullopt,
         R"({"name":"الاستقبال","vendor":"zkteco"})"},
        {"full device", dropping<Json>([&] {
             // With all three values given, the body gains serial_number and ip_address. The
             // expected text is two adjacent literals that the compiler joins into one.
             return attendance.saveDevice({q("الاستقبال"), q("CQZ7"), q("192.168.1.20")});
         }),
         post, q("/provider/12/attendance/devices"), std::nullopt,
         R"({"name":"الاستقبال","vendor":"zkteco","serial_number":"CQZ7",)"
         R"("ip_address":"192.168.1.20"})"},
        {"delete device",
         dropping<Json>([&] { return attendance.deleteDevice(3); }),
         del,
         q("/provider/12/attendance/devices/3"),
         std::nullopt,
         {}},
        {"shifts",
         dropping<Rows>([&] { return attendance.shifts(); }),
         get,
         q("/provider/12/attendance/shifts"),
         std::nullopt,
         {}},
        {"new shift", dropping<Rows>([&] {
             // The 15 is the grace for arriving late; the 10 for leaving early is not passed here
             // and must be filled in by default.
             return attendance.saveShift({q("صباحي"), q("09:00"), q("17:00"), 15});
         }),
         post, q("/provider/12/attendance/shifts"), std::nullopt,
         R"({"name":"صباحي","starts_at":"09:00","ends_at":"17:00","grace_minutes":15,)"
         R"("early_leave_grace_minutes":10})"},
        {"delete shift",
         dropping<Json>([&] { return attendance.deleteShift(5); }),
         del,
         q("/provider/12/attendance/shifts/5"),
         std::nullopt,
         {}},
        {"payroll hints",
         dropping<Rows>([&] { return attendance.payrollPreview(q("2025-03")); }),
         get,
         q("/provider/12/attendance/payroll-preview"),
         QueryPairs{{q("month"), q("2025-03")}},
         {}},
    };
    runCases(cases);
}

TEST_F(AttendanceRepositoryTest, PunchFileGoesAsOnePartNamedFile) {
    const QString path = q("/provider/12/attendance/import");
    server.on(post, path,
              Answer::json(parsed(R"({"data":{"imported":40,"duplicates":2,"unmatched":1}})")));
    const QByteArray bytes("code,time\n101,2025-03-01 08:59\n");
    // The result is the map under data, already unwrapped, so the caller reads imported or
    // duplicates directly.
    const Json counts =
        runTask(attendance.importCsv(UploadFile{q("punches.csv"), bytes, q("text/csv")}));
    EXPECT_EQ(counts, parsed(R"({"imported":40,"duplicates":2,"unmatched":1})"));
    const RecordedRequest request = onlyRequest();
    // Guards the parts[0] accesses below, which need at least one part, and rules out extra form
    // fields.
    ASSERT_EQ(request.parts.size(), 1);
    EXPECT_EQ(request.parts[0].name, q("file"));
    EXPECT_EQ(request.parts[0].fileName, q("punches.csv"));
    EXPECT_EQ(request.parts[0].contentType, QByteArray("text/csv"));
    // The content must arrive byte for byte, line ends included; the file is passed on and not
    // parsed on this side.
    EXPECT_EQ(request.parts[0].bytes, bytes);

    // A media type that is not one stops before anything is sent.
    server.clearRequests();
    // The import path still has its good answer registered, so a request that slipped through
    // would succeed. The FormatError therefore has to come from the check made on this side,
    // before sending.
    EXPECT_THROW(runTask(attendance.importCsv(UploadFile{q("p.csv"), bytes, q("csv")})),
                 FormatError);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(AttendanceRepositoryTest, AnswersAreReadByTheirShape) {
    const QString logs = q("/provider/12/attendance/logs");
    struct RowsCase {
        const char* answer;
        std::size_t rows;
    };
    // A missing data and a null one both count as no rows, so an empty period is not an error. The
    // dates "a" and "b" show that logs() passes its range on without checking its form.
    for (const RowsCase& c : {RowsCase{R"({"message":"ok"})", 0}, RowsCase{R"({"data":null})", 0},
                              RowsCase{R"({"data":[{"id":1},{"id":2,"direction":"out"}]})", 2}}) {
        server.on(get, logs, Answer::json(parsed(c.answer)));
        EXPECT_EQ(runTask(attendance.logs(q("a"), q("b"), false)).size(), c.rows) << c.answer;
    }
    // A wrong shape is a reading failure, not an ApiException.
    for (const char* answer : {R"({"data":{"id":1}})", R"({"data":[1]})", R"({"data":"x"})"}) {
        server.on(get, logs, Answer::json(parsed(answer)));
        EXPECT_THROW(runTask(attendance.logs(q("a"), q("b"), false)), RecordError) << answer;
        // The same three answers are tried on the devices, so both row lists must be equally
        // strict about a map, a number among the rows, or a text.
        server.on(get, q("/provider/12/attendance/devices"), Answer::json(parsed(answer)));
        EXPECT_THROW(runTask(attendance.devices()), RecordError) << answer;
    }
    const QString summary = q("/provider/12/attendance/summary");
    // Stricter than the rows above: for a summary, a missing or null data is an error, since there
    // is no empty summary to return in its place.
    for (const char* answer : {R"({})", R"({"data":[]})", R"({"data":null})"}) {
        server.on(get, summary, Answer::json(parsed(answer)));
        EXPECT_THROW(runTask(attendance.summary(q("a"), q("b"))), RecordError) << answer;
    }
    // The device's answer comes back whole: its token is at the top level.
    server.on(post, q("/provider/12/attendance/devices"),
              Answer::json(parsed(R"({"data":{"id":3},"sync_token":"tok-1"})")));
    EXPECT_EQ(runTask(attendance.saveDevice({q("x"), {}, {}})),
              parsed(R"({"data":{"id":3},"sync_token":"tok-1"})"));
    // A new shift answers with the updated list.
    server.on(post, q("/provider/12/attendance/shifts"),
              Answer::json(parsed(R"({"data":[{"id":1},{"id":2}]})")));
    // The size is taken from the list under data, so the caller can refresh its shifts without a
    // second request. The times "1" and "2" go through unchecked.
    EXPECT_EQ(runTask(attendance.saveShift({q("x"), q("1"), q("2"), 0})).size(), 2U);
}

TEST_F(AttendanceRepositoryTest, FailuresReachTheCallerAsApiExceptions) {
    server.on(post, q("/provider/12/attendance/check-in"),
              Answer::json(parsed(R"({"message":"سجّلت الحضور اليوم بالفعل"})"), 422));
    // Caught by hand, because the status and the message are checked as well as the type.
    try {
        runTask(attendance.checkIn());
        // FAIL returns from the test at once, so the checks after the handler do not run when
        // nothing was thrown.
        FAIL() << "no exception";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.statusCode(), 422);
        // The text comes from the message key of the answer, and must reach the caller unchanged
        // so that it can be shown.
        EXPECT_EQ(e.message(), q("سجّلت الحضور اليوم بالفعل"));
    }
    EXPECT_EQ(server.requests().size(), 1); // no retry
}

TEST(AttendanceProviderTest, OneRepositoryPerFacility) {
    AppHarness app;
    auto& container = app.container();
    const auto at12 = container.read(attendanceRepositoryProvider(12));
    EXPECT_EQ(at12, container.read(attendanceRepositoryProvider(12)));
    const auto at13 = container.read(attendanceRepositoryProvider(13));
    EXPECT_NE(at12, at13);
    // The repository also reports the facility it was made for, apart from using it in its paths.
    EXPECT_EQ(at13->facilityId(), 13);

    app.server().on(get, q("/provider/13/attendance/shifts"),
                    Answer::json(parsed(R"({"data":[{"id":1}]})")));
    EXPECT_EQ(runTask(at13->shifts()).size(), 1U);
    // One request in total: reading the providers above must not have sent anything, and front()
    // needs a non-empty list.
    ASSERT_EQ(app.server().requests().size(), 1);
    EXPECT_EQ(app.server().requests().front().path, q("/provider/13/attendance/shifts"));
}
