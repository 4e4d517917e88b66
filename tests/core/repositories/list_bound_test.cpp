// The office lists are read off the UI thread, each bounded by the row bound of a list read apart.
#include "core/src/repositories/accounting_repository.h"
#include "core/src/repositories/attendance_repository.h"
#include "core/src/repositories/connect_repository.h"
#include "core/src/repositories/facility_money_repository.h"
#include "core/src/repositories/lab_office_repository.h"
#include "core/src/repositories/supplies_repository.h"
#include "tests/core/repositories/repository_fixture.h"

#include <string>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// The repositories share one api and one facility id, so a single table can run across them and
// every expected path starts with /provider/12.
class ListBoundTest : public RepositoryFixture {
protected:
    AccountingRepository accounting{api, 12};
    AttendanceRepository attendance{api, 12};
    FacilityMoneyRepository money{api, 12};
    LabOfficeRepository lab{api, 12};
    ConnectRepository connect{api, 12};
    SuppliesRepository supplies{api, 12};
};

// {"data":[{},{},...]}: the cheapest rows a list can hold.
Answer rowsOf(std::size_t count) {
    QByteArray text = R"({"data":[)";
    // The first row takes two bytes and each later one three. Three rows make 9 + 8 + 2 = 19 bytes
    // with the opening and the closing, within the 25 reserved, so the loop appends without
    // growing the buffer.
    text.reserve(qsizetype(count) * 3 + 16);
    for (std::size_t i = 0; i < count; ++i)
        text += i == 0 ? "{}" : ",{}";
    // Sent as ready text, so no Json value with that many rows has to be built first.
    return Answer::raw(200, text + "]}", "application/json");
}

struct Case {
    const char* name;
    QString path;
    // Makes the task only when invoked, which is after the loop has set the oversized answer.
    std::function<QCoro::Task<>()> call;
};

} // namespace

TEST_F(ListBoundTest, EachListOfMoreRowsThanTheBoundIsRefusedAsTooLarge) {
    // The type given to dropping is the result of the call, which differs between vectors, QLists
    // and a whole QcOverview. The path of a row serves twice, to place the answer and to check the
    // request, so the ids in it must match the arguments: lab.values(7) goes with orders/7/values.
    const std::vector<Case> cases = {
        {"accounts", u"/provider/12/accounting/accounts"_s,
         dropping<std::vector<Json>>([&] { return accounting.accounts(); })},
        {"journals", u"/provider/12/accounting/journals"_s,
         dropping<std::vector<Json>>([&] { return accounting.journals(); })},
        {"treasuries", u"/provider/12/accounting/treasuries"_s,
         dropping<std::vector<Json>>([&] { return accounting.treasuries(); })},
        {"day closings", u"/provider/12/accounting/day-closings"_s,
         dropping<std::vector<Json>>([&] { return accounting.dayClosings(); })},
        {"doctor shares", u"/provider/12/accounting/doctor-shares"_s,
         dropping<std::vector<Json>>([&] { return accounting.doctorShares(); })},
        {"punch devices", u"/provider/12/attendance/devices"_s,
         dropping<std::vector<Json>>([&] { return attendance.devices(); })},
        {"work shifts", u"/provider/12/attendance/shifts"_s,
         dropping<std::vector<Json>>([&] { return attendance.shifts(); })},
        {"payroll preview", u"/provider/12/attendance/payroll-preview"_s,
         dropping<std::vector<Json>>([&] { return attendance.payrollPreview(u"2026-03"_s); })},
        {"payments", u"/provider/12/payments"_s,
         dropping<std::vector<Json>>([&] { return money.payments(std::nullopt); })},
        {"payment accounts", u"/provider/12/payment-accounts"_s,
         dropping<std::vector<Json>>([&] { return money.accounts(); })},
        {"services", u"/provider/12/services"_s,
         dropping<std::vector<Json>>([&] { return money.services(); })},
        {"result values", u"/provider/12/orders/7/values"_s,
         dropping<std::vector<LabValue>>([&] { return lab.values(7); })},
        {"samples", u"/provider/12/orders/7/samples"_s,
         dropping<std::vector<LabSample>>([&] { return lab.samples(7); })},
        {"qc runs", u"/provider/12/lab-qc"_s, dropping<QcOverview>([&] { return lab.qcRuns(); })},
        {"desk patients", u"/provider/12/lab-desk/patients"_s,
         dropping<QList<DeskPatient>>([&] { return lab.findPatients(u"أحمد"_s); })},
        {"patient visits", u"/provider/12/lab-desk/patients/3/visits"_s,
         dropping<std::vector<DeskVisit>>([&] { return lab.patientVisits(3); })},
        {"api keys", u"/provider/12/connect/keys"_s,
         dropping<QList<ApiKeyItem>>([&] { return connect.keys(); })},
        {"webhooks", u"/provider/12/connect/webhooks"_s,
         dropping<QList<WebhookItem>>([&] { return connect.webhooks(); })},
        {"webhook deliveries", u"/provider/12/connect/webhooks/5/deliveries"_s,
         dropping<QList<WebhookDeliveryItem>>([&] { return connect.deliveries(5); })},
        {"supply batches", u"/provider/12/supplies/4/batches"_s,
         dropping<QList<SupplyBatch>>([&] { return supplies.batches(4); })},
    };
    // One row above the bound is the smallest answer that must be refused. It is built once and
    // reused, since the rows are empty objects that suit no list in particular.
    const Answer tooMany = rowsOf(kMaxListElements + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Forgets the request of the case before, so that the check at the end of the loop sees
        // this one alone.
        server.clearRequests();
        server.on(get, c.path, tooMany);
        // An exception of another type would escape this block and fail the test, so the refusal
        // has to win over whatever a reader makes of an empty row.
        try {
            runTask(c.call());
            // ADD_FAILURE notes the failure and goes on, so the remaining lists are still tried;
            // FAIL would leave the test at the first one.
            ADD_FAILURE() << "expected AnswerTooLarge";
        } catch (const AnswerTooLarge& error) {
            EXPECT_EQ(error.message(), ApiException::genericMessage());
            // The server did answer with success, and the error keeps that status although the
            // caller gets no rows.
            EXPECT_EQ(error.statusCode(), 200);
        }
        // Shows that the refusal came from this list's own endpoint and took a single request,
        // with no second try.
        EXPECT_EQ(onlyRequest().path, c.path);
    }
}
