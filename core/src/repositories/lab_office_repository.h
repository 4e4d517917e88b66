#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/company_statement.h"
#include "core/src/models/contract.h"
#include "core/src/models/desk_catalog.h"
#include "core/src/models/desk_records.h"
#include "core/src/models/lab_company.h"
#include "core/src/models/lab_qc.h"
#include "core/src/models/lab_sample.h"
#include "core/src/models/lab_test.h"
#include "core/src/models/lab_value.h"
#include "core/src/models/lab_worklist.h"
#include "core/src/repositories/lab_office_inputs.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QSet>

#include <memory>
#include <optional>
#include <vector>

namespace zuvo {

// The laboratory's own requests for one facility: the test catalogue, an order's result values
// and samples, quality control, the worklist, the companies and the desk. Every path of these
// screens is built here; what they show of an answer is read into records. Failures reach the
// caller as the client raised them, and an answer of the wrong shape as RecordError.
class LabOfficeRepository {
public:
    LabOfficeRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // --- the test catalogue (its rows keep their maps: a save sends back what it does not know)

    // The rows under data (absent or null: none).
    QCoro::Task<std::vector<LabTest>> tests() const;
    // Without an id a new test is created; with one that test is changed.
    QCoro::Task<Json> saveTest(LabTestChanges changes,
                               std::optional<qint64> id = std::nullopt) const;
    QCoro::Task<Json> deleteTest(qint64 testId) const;
    // Adds the starter set; the text form of the number added ("0" when the answer has none).
    QCoro::Task<QString> addStarterTests() const;

    // --- result values

    QCoro::Task<std::vector<LabValue>> values(qint64 orderId) const;
    QCoro::Task<std::vector<LabValue>> approve(qint64 orderId) const;
    // The approval again, with the note its refusal asked for.
    enum class ApprovalNote { criticalCall, qcOverride };
    QCoro::Task<> approveWith(qint64 orderId, ApprovalNote kind, QString note) const;
    // The integer ids under data of the order's suggested tests, in any order.
    QCoro::Task<QSet<qint64>> suggestedTests(qint64 orderId) const;
    QCoro::Task<> saveValues(qint64 orderId, ValuesEntry entry) const;
    QCoro::Task<> saveCulture(qint64 orderId, CultureReport report) const;
    QCoro::Task<> recordCriticalCall(qint64 valueId, QString note) const;
    QCoro::Task<> amendValue(qint64 orderId, qint64 valueId, QString value, QString reason) const;
    // The path whose answer links to the order's printed report.
    QString reportLinkPath(qint64 orderId) const;

    // --- samples

    QCoro::Task<std::vector<LabSample>> samples(qint64 orderId) const;
    // Always a blood sample.
    QCoro::Task<Json> createSample(qint64 orderId) const;
    QCoro::Task<Json> advanceSample(qint64 sampleId) const;
    QCoro::Task<> rejectSample(qint64 sampleId, QString reason) const;
    QString labelLinkPath(qint64 sampleId) const;

    // --- quality control

    QCoro::Task<QcOverview> qcRuns(std::optional<qint64> testId = std::nullopt) const;
    QCoro::Task<> resolveQc(qint64 testId, QString note) const;
    // The whole answer: the run is recorded once this returns, whatever its shape.
    QCoro::Task<Json> recordQcRun(QcRunInput run) const;

    // --- the worklist

    QCoro::Task<Worklist> worklist() const;

    // --- companies and referrers, loaded through the shared cached GET

    QString companiesPath() const;
    QString referralsPath() const;
    QString companyPath(qint64 companyId) const;
    // Without an id a new company is added; with one that company is changed.
    QCoro::Task<> saveCompany(CompanyTerms terms, std::optional<qint64> companyId) const;
    // The same for a contract: name, percentages, terms, letter, activity and grades.
    QCoro::Task<> saveCompany(ContractFields contract, std::optional<qint64> companyId) const;
    QCoro::Task<> payCompany(qint64 companyId, CompanyPayment payment) const;
    // GET .../lab-companies/<id>: what the company owes and has paid, with its orders.
    QCoro::Task<CompanyStatement> companyStatement(qint64 companyId) const;

    // --- the desk

    QString deskCatalogPath() const;
    // Read on the thread pool: a catalogue runs to thousands of rows.
    QCoro::Task<DeskCatalog> deskCatalog() const;
    // The patient rows matching q.
    QCoro::Task<QList<DeskPatient>> findPatients(QString query) const;
    // The new order, the map under data, which must carry an integer id.
    QCoro::Task<DeskSavedOrder> createDeskOrder(DeskOrderInput order) const;
    // The order of the sample with this barcode; fails when the answer names none.
    QCoro::Task<qint64> findSampleOrder(QString code) const;
    QString receiptLinkPath(qint64 orderId) const;
    QCoro::Task<> payAtDesk(qint64 orderId, double amount, QString method) const;
    QCoro::Task<> addOrderTests(qint64 orderId, QList<qint64> testIds,
                                QList<qint64> panelIds) const;
    // The code under data (empty when there is none).
    QCoro::Task<QString> claimCode(qint64 orderId) const;
    QCoro::Task<> removeOrderTest(qint64 orderId, qint64 itemId) const;
    // handedTo absent: the patient took it; the body is then empty.
    QCoro::Task<> handOver(qint64 orderId, std::optional<QString> handedTo) const;
    // The url of the message to the patient (empty when there is none).
    QCoro::Task<QString> notifyLink(qint64 orderId) const;
    // The rows under data.
    QCoro::Task<std::vector<DeskVisit>> patientVisits(qint64 patientId) const;

private:
    QString orderPath(qint64 orderId) const;
    QCoro::Task<> sendCompany(Json body, std::optional<qint64> companyId) const;

    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
