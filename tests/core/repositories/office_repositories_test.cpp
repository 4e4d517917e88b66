/*
 * Checks that the laboratory and staff repositories of a facility send the right requests, read
 * answers into records and report failures by type. Tables of deferred calls go through the
 * fixture's runCases, which needs one task type, hence the dropping wrapper around calls with a
 * result. Other tests set an answer on the fixture's server, run one call and look at the value or
 * the exception: RecordError for a wrong shape, ApiException for an error status. One test
 * measures how long reading a huge staff list holds the UI thread, and the last works through the
 * app's provider container instead of the fixture.
 */
#include "core/src/json/record_reader.h"
#include "core/src/providers_office.h"
#include "core/src/repositories/facility_office_repository.h"
#include "core/src/repositories/lab_office_repository.h"
#include "tests/core/repositories/repository_fixture.h"
#include "tests/support/core/app_harness.h"

#include <QtCore/QTimer>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

namespace {

class OfficeRepositoriesTest : public RepositoryFixture {
protected:
    // Both repositories use the same api and facility, so they share the server on which a test
    // places its answers.
    LabOfficeRepository lab{api, 12};
    FacilityOfficeRepository office{api, 12};
};

} // namespace

TEST_F(OfficeRepositoriesTest, LabOfficeCallsSendTheirRequests) {
    using Values = std::vector<LabValue>;
    using Samples = std::vector<LabSample>;
    // For the calls that read one record under data: advanceSample throws a RecordError when there
    // is none, so the sample rows bring this answer along.
    const char* object = R"({"data":{"id":4}})";
    // Only the name and the price are set, which lets the expected body show what the other fields
    // turn into.
    const LabTestChanges cbc{.name = q("CBC"), .price = qint64(80)};
    // Unset fields are written out and not skipped: null for texts and limits, an empty list of
    // ranges, a discount of 0 and available as true. Creating and changing a test send this same
    // full body, so a change replaces fields that the caller left unset. Staff updates work the
    // other way and send only what was set.
    const char* cbcBody = R"({"expected":null,"aliases":null,"code":null,"ranges":[],)"
                          R"("name":"CBC","unit":null,"ref_low":null,"ref_high":null,)"
                          R"("critical_low":null,"critical_high":null,"price":80,)"
                          R"("discount_percent":0,"is_available":true})";
    // Orders, tests and samples have ids of their own here (31, 7 and 9), all different from the
    // facility's 12, so a path built from the wrong one shows up. createSample(31) is given no
    // kind and still sends one, and qcRuns adds its test_id query only when a test is passed.
    const std::vector<RequestCase> cases = {
        {"tests",
         dropping<std::vector<LabTest>>([&] { return lab.tests(); }),
         get,
         QStringLiteral("/provider/12/lab-tests"),
         std::nullopt,
         {}},
        {"new test", dropping<Json>([&] { return lab.saveTest(cbc); }), post,
         QStringLiteral("/provider/12/lab-tests"), std::nullopt, cbcBody},
        {"changed test", dropping<Json>([&] { return lab.saveTest(cbc, 7); }), patch,
         QStringLiteral("/provider/12/lab-tests/7"), std::nullopt, cbcBody},
        {"delete test",
         dropping<Json>([&] { return lab.deleteTest(7); }),
         del,
         QStringLiteral("/provider/12/lab-tests/7"),
         std::nullopt,
         {}},
        {"values",
         dropping<Values>([&] { return lab.values(31); }),
         get,
         QStringLiteral("/provider/12/orders/31/values"),
         std::nullopt,
         {}},
        {"approve",
         dropping<Values>([&] { return lab.approve(31); }),
         post,
         QStringLiteral("/provider/12/orders/31/values/approve"),
         std::nullopt,
         {}},
        {"samples",
         dropping<Samples>([&] { return lab.samples(31); }),
         get,
         QStringLiteral("/provider/12/orders/31/samples"),
         std::nullopt,
         {}},
        {"new sample", dropping<Json>([&] { return lab.createSample(31); }), post,
         QStringLiteral("/provider/12/orders/31/samples"), std::nullopt, R"({"kind":"دم"})",
         object},
        {"advance sample",
         dropping<Json>([&] { return lab.advanceSample(9); }),
         post,
         QStringLiteral("/provider/12/samples/9/advance"),
         std::nullopt,
         {},
         object},
        {"qc runs",
         dropping<QcOverview>([&] { return lab.qcRuns(); }),
         get,
         QStringLiteral("/provider/12/lab-qc"),
         std::nullopt,
         {}},
        {"qc runs of a test",
         dropping<QcOverview>([&] { return lab.qcRuns(7); }),
         get,
         QStringLiteral("/provider/12/lab-qc"),
         QueryPairs{{QStringLiteral("test_id"), QStringLiteral("7")}},
         {}},
    };
    // Must run inside this scope, because the lambdas hold references to cbc.
    runCases(cases);
}

// The requests the laboratory's screens send, each built here and nowhere else.
TEST_F(OfficeRepositoriesTest, LabScreensRequestsAreBuiltByTheOffice) {
    using Note = LabOfficeRepository::ApprovalNote;
    // The note's kind picks the key of the approval body: criticalCall gives critical_note and
    // qcOverride gives override_reason, on the same path that a plain approve uses without a body.
    // A handover without a name still sends an object, {}, and with a name it adds handed_to.
    const std::vector<RequestCase> cases = {
        {"starter tests",
         dropping<QString>([&] { return lab.addStarterTests(); }),
         post,
         q("/provider/12/lab-tests/starter"),
         std::nullopt,
         {},
         R"({"added":52})"},
        {"critical note", [&] { return lab.approveWith(31, Note::criticalCall, q("د. سامي")); },
         post, q("/provider/12/orders/31/values/approve"), std::nullopt,
         R"({"critical_note":"د. سامي"})"},
        {"qc override", [&] { return lab.approveWith(31, Note::qcOverride, q("أُعيد")); }, post,
         q("/provider/12/orders/31/values/approve"), std::nullopt, R"({"override_reason":"أُعيد"})"},
        {"suggested tests",
         dropping<QSet<qint64>>([&] { return lab.suggestedTests(31); }),
         get,
         q("/provider/12/orders/31/suggested-tests"),
         std::nullopt,
         {}},
        {"entry",
         [&] {
             // The second list holds the ids to remove. Both keys are sent even when one list is
             // empty, so removing value 5 alone gives "values":[] beside "remove":[5].
             return lab.saveValues(31, ValuesEntry{{}, {5}});
         },
         q("PUT"), q("/provider/12/orders/31/values"), std::nullopt,
         R"({"values":[],"remove":[5]})"},
        {"culture", [&] { return lab.saveCulture(31, CultureReport{.test = q("مزرعة")}); },
         q("PUT"), q("/provider/12/orders/31/culture"), std::nullopt,
         R"({"test":"مزرعة","growth":true,"specimen":null,"organism":null,"count":null,)"
         R"("notes":null,"antibiotics":[]})"},
        {"critical call", [&] { return lab.recordCriticalCall(8, q("اتصال")); }, post,
         q("/provider/12/lab-values/8/critical-call"), std::nullopt, R"({"note":"اتصال"})"},
        {"amend", [&] { return lab.amendValue(31, 8, q("12"), q("خطأ")); }, post,
         q("/provider/12/orders/31/values/8/amend"), std::nullopt,
         R"({"value":"12","reason":"خطأ"})"},
        {"reject sample", [&] { return lab.rejectSample(9, q("دم متجلط")); }, post,
         q("/provider/12/samples/9/reject"), std::nullopt, R"({"reason":"دم متجلط"})"},
        {"resolve qc", [&] { return lab.resolveQc(7, q("غيّرنا الكاشف")); }, post,
         q("/provider/12/lab-qc/7/resolve"), std::nullopt, R"({"note":"غيّرنا الكاشف"})"},
        {"record qc", dropping<Json>([&] {
             // The test is named in the body and not in the path, unlike the resolve call above,
             // whose path carries the id.
             return lab.recordQcRun({.testId = 3, .level = q("normal"), .value = 5.0});
         }),
         post, q("/provider/12/lab-qc"), std::nullopt,
         R"({"test_id":3,"level":"normal","value":5.0})"},
        {"worklist",
         dropping<Worklist>([&] { return lab.worklist(); }),
         get,
         q("/provider/12/lab-worklist"),
         std::nullopt,
         {}},
        {"new contract",
         [&] {
             // No id means a new company and a POST; the changed contract further down passes 4
             // and becomes a PATCH. The full set of contract fields is sent in both, with terms as
             // null and grades as [] when unset, so a caller changing one field has to fill in the
             // others too.
             return lab.saveCompany(ContractFields{.name = q("نيل"),
                                                   .discount = 10,
                                                   .cover = 80,
                                                   .terms = q("بخطاب"),
                                                   .requiresLetter = true,
                                                   .grades = {{q("أولى"), 90}}},
                                    std::nullopt);
         },
         post, q("/provider/12/lab-companies"), std::nullopt,
         R"({"name":"نيل","discount_percent":10.0,"cover_percent":80.0,"terms":"بخطاب","requires_letter":true,"is_active":true,"grades":[{"name":"أولى","cover_percent":90.0}]})"},
        {"new company's terms",
         [&] {
             // The same method with CompanyTerms sends three keys only. The letter, active and
             // grades keys are absent here, whereas ContractFields would send their defaults.
             return lab.saveCompany(CompanyTerms{q("نيل"), 10, 0}, std::nullopt);
         },
         post, q("/provider/12/lab-companies"), std::nullopt,
         R"({"name":"نيل","discount_percent":10.0,"cover_percent":0.0})"},
        {"changed contract",
         [&] { return lab.saveCompany(ContractFields{.name = q("نيل"), .active = false}, 4); },
         patch, q("/provider/12/lab-companies/4"), std::nullopt,
         R"({"name":"نيل","discount_percent":0.0,"cover_percent":0.0,"terms":null,"requires_letter":false,"is_active":false,"grades":[]})"},
        {"company payment",
         [&] {
             // Without a note the key is left out altogether, not sent as null as the contract's
             // terms are; the next case shows it present.
             return lab.payCompany(4, {100.0, std::nullopt});
         },
         post, q("/provider/12/lab-companies/4/pay"), std::nullopt, R"({"amount":100.0})"},
        {"company payment with a note",
         [&] {
             return lab.payCompany(4, {100.0, q("شيك")});
         },
         post, q("/provider/12/lab-companies/4/pay"), std::nullopt,
         R"({"amount":100.0,"note":"شيك"})"},
        {"desk catalogue",
         dropping<DeskCatalog>([&] { return lab.deskCatalog(); }),
         get,
         q("/provider/12/lab-desk/catalog"),
         std::nullopt,
         {}},
        {"patient lookup",
         dropping<QList<DeskPatient>>([&] { return lab.findPatients(q("0100")); }),
         get,
         q("/provider/12/lab-desk/patients"),
         QueryPairs{{q("q"), q("0100")}},
         {}},
        {"desk order", dropping<DeskSavedOrder>([&] {
             // The patient is a Json value, and the number 5 goes out as patient_id. Unset panels
             // and client reference are still sent, as [] and "". The row brings an answer with an
             // id because the call throws without one.
             return lab.createDeskOrder({.patient = Json(5), .testIds = {1}, .method = q("cash")});
         }),
         post, q("/provider/12/lab-desk/orders"), std::nullopt,
         R"({"patient_id":5,"test_ids":[1],"panel_ids":[],"method":"cash","client_ref":""})",
         R"({"data":{"id":31}})"},
        {"sample scan",
         dropping<qint64>([&] { return lab.findSampleOrder(q("S-1")); }),
         get,
         q("/provider/12/lab-samples/find"),
         QueryPairs{{q("code"), q("S-1")}},
         {},
         R"({"data":{"order_id":31}})"},
        {"desk payment", [&] { return lab.payAtDesk(31, 50.5, q("cash")); }, post,
         q("/provider/12/orders/31/desk-pay"), std::nullopt, R"({"amount":50.5,"method":"cash"})"},
        {"added tests",
         [&] {
             // The ids keep the order in which they were given, 3 before 1, and an empty panel
             // list is still sent.
             return lab.addOrderTests(31, {3, 1}, {});
         },
         post, q("/provider/12/orders/31/tests"), std::nullopt,
         R"({"test_ids":[3,1],"panel_ids":[]})"},
        {"claim code",
         dropping<QString>([&] { return lab.claimCode(31); }),
         post,
         q("/provider/12/orders/31/claim-code"),
         std::nullopt,
         {}},
        {"removed test",
         [&] { return lab.removeOrderTest(31, 6); },
         del,
         q("/provider/12/orders/31/tests/6"),
         std::nullopt,
         {}},
        {"handover to the patient", [&] { return lab.handOver(31, std::nullopt); }, post,
         q("/provider/12/orders/31/handover"), std::nullopt, R"({})"},
        {"handover to another", [&] { return lab.handOver(31, q("أخوه")); }, post,
         q("/provider/12/orders/31/handover"), std::nullopt, R"({"handed_to":"أخوه"})"},
        {"notify link",
         dropping<QString>([&] { return lab.notifyLink(31); }),
         post,
         q("/provider/12/orders/31/notify-link"),
         std::nullopt,
         {}},
        {"visits",
         dropping<std::vector<DeskVisit>>([&] { return lab.patientVisits(5); }),
         get,
         q("/provider/12/lab-desk/patients/5/visits"),
         std::nullopt,
         {}},
    };
    // Runs before the path checks below, which compare strings built by the repository and send no
    // request.
    runCases(cases);

    // Paths for the shared cached GET and the print links.
    EXPECT_EQ(lab.companiesPath(), q("/provider/12/lab-companies"));
    EXPECT_EQ(lab.referralsPath(), q("/provider/12/lab-referrals"));
    EXPECT_EQ(lab.companyPath(4), q("/provider/12/lab-companies/4"));
    EXPECT_EQ(lab.deskCatalogPath(), q("/provider/12/lab-desk/catalog"));
    EXPECT_EQ(lab.reportLinkPath(31), q("/provider/12/orders/31/report-link"));
    EXPECT_EQ(lab.receiptLinkPath(31), q("/provider/12/orders/31/receipt-link"));
    // The label hangs on a sample id, while the report and receipt links above take the order's
    // id.
    EXPECT_EQ(lab.labelLinkPath(9), q("/provider/12/samples/9/label-link"));
}

// What the small answers of the desk and the results are read into.
TEST_F(OfficeRepositoriesTest, SmallAnswersReadTheirOneValue) {
    // Suggestions are read leniently: 3 and the text "4" count as ids, while 2.5, "x", null and
    // the object are skipped without an error. That leaves the set {3, 4}.
    server.on(get, q("/provider/12/orders/31/suggested-tests"),
              Answer::json(parsed(R"({"data":[3,"4",2.5,"x",null,{"id":6}]})")));
    EXPECT_EQ(runTask(lab.suggestedTests(31)), (QSet<qint64>{3, 4}));
    // Even data that is no list gives an empty set here, where lab.tests() would throw a
    // RecordError.
    server.on(get, q("/provider/12/orders/31/suggested-tests"),
              Answer::json(parsed(R"({"data":"none"})")));
    EXPECT_TRUE(runTask(lab.suggestedTests(31)).isEmpty());

    server.on(post, q("/provider/12/lab-tests/starter"), Answer::json(parsed(R"({"added":52})")));
    // The number comes back as text, and an answer without it reads as "0" and not as an empty
    // string.
    EXPECT_EQ(runTask(lab.addStarterTests()), q("52"));
    server.on(post, q("/provider/12/lab-tests/starter"), Answer::json(parsed(R"({})")));
    EXPECT_EQ(runTask(lab.addStarterTests()), q("0"));

    // The code arrives as a number and is handed on as text.
    server.on(post, q("/provider/12/orders/31/claim-code"),
              Answer::json(parsed(R"({"data":{"code":482913}})")));
    EXPECT_EQ(runTask(lab.claimCode(31)), q("482913"));
    server.on(post, q("/provider/12/orders/31/claim-code"), Answer::json(parsed(R"({"data":7})")));
    // With data that is no object there is no code to find, and the result is empty instead of an
    // exception. QString() equals any empty string, so this does not tell null from empty.
    EXPECT_EQ(runTask(lab.claimCode(31)), QString());

    // The link stands at the top level of the answer, not under data as the claim code does.
    server.on(post, q("/provider/12/orders/31/notify-link"),
              Answer::json(parsed(R"({"url":"https://wa.me/201"})")));
    EXPECT_EQ(runTask(lab.notifyLink(31)), q("https://wa.me/201"));

    // The new order must carry its id; the scanned sample its order.
    for (const char* answer :
         {R"({"data":{"code":"A1"}})", R"({"data":{"id":"31"}})", R"({"data":[]})", R"({})"}) {
        // The same four answers serve both calls. For the order, the second one matters most: an
        // id sent as the text "31" is refused, although suggested tests accept a number in quotes.
        // For the scan, none of them has an order_id.
        server.on(post, q("/provider/12/lab-desk/orders"), Answer::json(parsed(answer)));
        // The order's own content does not matter, as only the answer is under test, so a default
        // one is sent.
        EXPECT_THROW(runTask(lab.createDeskOrder({})), RecordError) << answer;
        server.on(get, q("/provider/12/lab-samples/find"), Answer::json(parsed(answer)));
        EXPECT_THROW(runTask(lab.findSampleOrder(q("S"))), RecordError) << answer;
    }

    // Patient rows that are no maps are left out; a data that is no list gives none.
    server.on(get, q("/provider/12/lab-desk/patients"),
              Answer::json(parsed(R"({"data":[{"id":1},2,"x",{"id":3}]})")));
    // Ids 1 and 3 remain. This is milder than the list of tests, where one row that is no object
    // makes the whole read fail.
    EXPECT_EQ(runTask(lab.findPatients(q("منى"))).size(), 2U);
    server.on(get, q("/provider/12/lab-desk/patients"), Answer::json(parsed(R"({"data":{}})")));
    EXPECT_TRUE(runTask(lab.findPatients(q("منى"))).empty());
}

TEST_F(OfficeRepositoriesTest, FacilityOfficeCallsSendTheirRequests) {
    // Only what is set here may appear in the body: name, phone, salary and the other unset fields
    // leave no key behind.
    NewStaffMember bare{q("a@lab.eg"), q("technician")};
    bare.permissions = {q("attendance.view")};
    // Copied after the permissions were set, so both bodies share the email, role and permissions,
    // and full only adds to them.
    NewStaffMember full = bare;
    full.name = q("منى");
    full.password = q("s3cret pw");
    full.phone = q("01000000000");
    full.biometricCode = q("17");
    full.shiftId = 3;
    full.salary = 3500.5;
    full.doctorId = 8;
    // An update sends just the fields that were assigned. Setting active to false must therefore
    // count as assigned; a check on the value instead of its presence would lose it.
    StaffChanges inactive;
    inactive.active = false;
    // Empty values count as assigned too: the empty list goes out as "permissions":[] and the
    // empty text as "biometric_code":"", which differs from leaving the keys out.
    StaffChanges every;
    every.role = q("manager");
    every.active = true;
    every.permissions = QStringList{};
    every.biometricCode = QString();
    every.shiftId = 2;
    every.salary = 4000;
    every.doctorId = 5;
    StaffChanges cleared;
    // These fields have three states: untouched leaves the key out, a number is sent, and an
    // assigned but empty optional is sent as null. Assigning std::nullopt would reset the field to
    // untouched, and the link would not be cleared.
    cleared.shiftId = std::optional<qint64>();
    cleared.doctorId = std::optional<qint64>();

    // Salaries go out as decimals, so the 4000 set above is expected as 4000.0. An update with no
    // changes still sends a PATCH with {}. The report turns its two dates into the from and to of
    // the query, in that order.
    const std::vector<RequestCase> cases = {
        {"staff",
         dropping<StaffAnswer>([&] { return office.staff(); }),
         get,
         QStringLiteral("/provider/12/staff"),
         std::nullopt,
         {}},
        {"add with the bare minimum", dropping<Json>([&] { return office.addStaff(bare); }), post,
         QStringLiteral("/provider/12/staff"), std::nullopt,
         R"({"email":"a@lab.eg","role":"technician","permissions":["attendance.view"]})"},
        {"add with everything", dropping<Json>([&] { return office.addStaff(full); }), post,
         QStringLiteral("/provider/12/staff"), std::nullopt,
         R"({"email":"a@lab.eg","role":"technician","name":"منى","password":"s3cret pw",)"
         R"("phone":"01000000000","permissions":["attendance.view"],"biometric_code":"17",)"
         R"("shift_id":3,"salary":3500.5,"doctor_id":8})"},
        {"update the active flag only",
         dropping<Json>([&] { return office.updateStaff(40, inactive); }), patch,
         QStringLiteral("/provider/12/staff/40"), std::nullopt, R"({"is_active":false})"},
        {"update nothing", dropping<Json>([&] { return office.updateStaff(40, {}); }), patch,
         QStringLiteral("/provider/12/staff/40"), std::nullopt, "{}"},
        {"update everything", dropping<Json>([&] { return office.updateStaff(40, every); }), patch,
         QStringLiteral("/provider/12/staff/40"), std::nullopt,
         R"({"role":"manager","is_active":true,"permissions":[],"biometric_code":"",)"
         R"("shift_id":2,"salary":4000.0,"doctor_id":5})"},
        {"clear the shift and the doctor link",
         dropping<Json>([&] { return office.updateStaff(40, cleared); }), patch,
         QStringLiteral("/provider/12/staff/40"), std::nullopt,
         R"({"shift_id":null,"doctor_id":null})"},
        {"report",
         dropping<Json>([&] { return office.report(q("2025-03-01"), q("2025-03-31")); }),
         get,
         QStringLiteral("/provider/12/reports/summary"),
         QueryPairs{{QStringLiteral("from"), QStringLiteral("2025-03-01")},
                    {QStringLiteral("to"), QStringLiteral("2025-03-31")}},
         {},
         R"({"data":{"orders":3}})"},
    };
    runCases(cases);
}

TEST_F(OfficeRepositoriesTest, AStaffListOfThousandsIsReadWhileTheUiThreadTurns) {
    // Large enough that reading the list on the UI thread would show up as one long stretch of
    // work there.
    constexpr int count = 60'000;
    QByteArray text = R"({"data":[)";
    for (int i = 0; i < count; ++i)
        text += (i ? R"(,{"id":)" : R"({"id":)") + QByteArray::number(i + 1) +
                R"(,"name":"منى أحمد","email":"m)" + QByteArray::number(i) +
                R"(@lab.eg","role":"technician","is_active":true,)"
                R"("permissions":["attendance.view","orders.view"],"biometric_code":"17"})";
    text += R"(],"roles":["manager","technician"],"shifts":[]})";
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/12/staff"),
              Answer::raw(200, text, "application/json"));
    // The most CPU time the UI thread spends between two turns of its event loop while the list
    // is read: on a busy machine, waiting for a core is not work that holds the window.
    const auto cpuMs = [] {
        // The clock counts the CPU time of the calling thread alone, so parsing done on another
        // thread does not appear in it. Seconds and nanoseconds are joined into milliseconds: 2 s
        // and 500,000,000 ns give 2500.
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
    };
    // Taken before the timer starts, so the first gap also covers the work of starting the call.
    double last = cpuMs();
    double longest = 0;
    QTimer ticker;
    // The timer lives on this thread and its slot runs here, so the slot reads the clock of the
    // very thread being measured. Each tick compares itself with the one before and keeps the
    // widest gap.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double now = cpuMs();
        longest = std::max(longest, now - last);
        last = now;
    });
    // An interval of 0 fires on each turn of the event loop, so the gap between two ticks is the
    // work done in one turn.
    ticker.start(0);
    // runTask has to keep the event loop turning while it waits, or the timer would not tick. The
    // limit of 60 seconds leaves room for a slow machine and is not what is measured.
    const StaffAnswer staff = runTask(office.staff(), std::chrono::seconds(60));
    ticker.stop();
    EXPECT_EQ(staff.members.size(), count);
    EXPECT_EQ(staff.members.back().email, QStringLiteral("m%1@lab.eg").arg(count - 1));
    EXPECT_LT(longest, 300) << "the list was read on the UI thread";
}

TEST_F(OfficeRepositoriesTest, AnswersAreReadAsRowsObjectsOrWhole) {
    const QString tests = QStringLiteral("/provider/12/lab-tests");
    struct RowsCase {
        const char* answer;
        std::size_t rows;
    };
    // No data, an empty list and null all mean no rows. The last answer also shows that a test row
    // may lack its name: {"id":2} still counts as the second row.
    for (const RowsCase& c : {RowsCase{R"({"message":"ok"})", 0}, RowsCase{R"({"data":[]})", 0},
                              RowsCase{R"({"data":null})", 0},
                              RowsCase{R"({"data":[{"id":1,"name":"CBC"},{"id":2}]})", 2}}) {
        server.on(get, tests, Answer::json(parsed(c.answer)));
        const std::vector<LabTest> rows = runTask(lab.tests());
        EXPECT_EQ(rows.size(), c.rows) << c.answer;
    }

    // A wrong shape is a reading failure, not an ApiException.
    for (const char* answer : {R"({"data":{"id":1}})", R"({"data":[1,2]})", R"({"data":"x"})"}) {
        // Set again on each pass, because the answers share one path and each must be in place
        // before its call.
        server.on(get, tests, Answer::json(parsed(answer)));
        EXPECT_THROW(runTask(lab.tests()), RecordError) << answer;
    }
    const QString sample = QStringLiteral("/provider/12/samples/9/advance");
    // A single record has no empty form to fall back on, so a missing or null data, which gives no
    // rows in a list, is an error here. An empty list does not pass for a record either.
    for (const char* answer : {R"({"message":"ok"})", R"({"data":null})", R"({"data":[]})"}) {
        server.on(post, sample, Answer::json(parsed(answer)));
        EXPECT_THROW(runTask(lab.advanceSample(9)), RecordError) << answer;
    }

    server.on(post, sample, Answer::json(parsed(R"({"data":{"id":9,"status":"received"}})")));
    // The record comes back as the Json found under data, with its fields as the server sent them.
    EXPECT_EQ(runTask(lab.advanceSample(9)), parsed(R"({"id":9,"status":"received"})"));
    server.on(get, QStringLiteral("/provider/12/lab-qc"),
              Answer::json(parsed(R"({"data":[{"test_id":1}],"stats":{"runs":1}})")));
    // The runs are read from data, beside the stats in the same answer, and a run with nothing but
    // its test_id is accepted.
    EXPECT_EQ(runTask(lab.qcRuns()).runs.size(), 1U);
}

TEST_F(OfficeRepositoriesTest, FailuresReachTheCallerAsApiExceptions) {
    // The answer is well-formed JSON with an error status, so the status must decide the outcome
    // before the body is read as a result.
    server.on(
        post, QStringLiteral("/provider/12/staff"),
        Answer::json(parsed(R"({"message":"البريد مستخدم","errors":{"email":["مستخدم"]}})"), 422));
    try {
        runTask(office.addStaff(NewStaffMember{q("a@lab.eg"), q("cashier")}));
        // FAIL ends the test at once. It throws nothing by default, so the handler below does not
        // catch it.
        FAIL() << "no exception";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.statusCode(), 422);
    }
    // Adding a member is a POST, and sending it a second time could add the person twice.
    EXPECT_EQ(server.requests().size(), 1); // no retry
}

// Uses no fixture: the harness brings its own container and server, so the repositories are made
// the way the app's providers make them.
TEST(OfficeProvidersTest, OneRepositoryPerFacility) {
    AppHarness app;
    auto& container = app.container();
    const auto lab12 = container.read(labOfficeProvider(12));
    // What read returns is used as a pointer, so equality here means the same object and not
    // merely an equal one. Screens that ask for one facility thus share a repository.
    EXPECT_EQ(lab12, container.read(labOfficeProvider(12)));
    const auto lab13 = container.read(labOfficeProvider(13));
    // The facility id is part of the provider's key, so 13 must not be served the repository made
    // for 12.
    EXPECT_NE(lab12, lab13);
    EXPECT_EQ(lab13->facilityId(), 13);
    const auto office12 = container.read(facilityOfficeProvider(12));
    EXPECT_EQ(office12, container.read(facilityOfficeProvider(12)));
    EXPECT_EQ(office12->facilityId(), 12);

    // The answer is set for facility 13 only, while the repository for 12 exists too, so a mix-up
    // of the ids would miss it.
    app.server().on(get, QStringLiteral("/provider/13/lab-tests"),
                    Answer::json(parsed(R"({"data":[{"id":1}]})")));
    EXPECT_EQ(runTask(lab13->tests()).size(), 1U);
    // ASSERT and not EXPECT, because front() on an empty list in the next line would be undefined
    // behaviour.
    ASSERT_EQ(app.server().requests().size(), 1);
    EXPECT_EQ(app.server().requests().front().path, QStringLiteral("/provider/13/lab-tests"));
}
