#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/company_statement.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>
#include <vector>

namespace zuvo {

// The laboratory's office area of one facility: the test catalogue, an order's result values and
// samples, and quality control. Hands back the answer's maps for the screens to read.
class LabOfficeRepository {
public:
    LabOfficeRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // The rows under data (absent or null: none).
    QCoro::Task<std::vector<Json>> tests() const;
    // Without an id a new test is created; with one that test is changed. The body goes unchanged.
    QCoro::Task<Json> saveTest(Json body, std::optional<qint64> id = std::nullopt) const;
    QCoro::Task<Json> deleteTest(qint64 testId) const;
    QCoro::Task<std::vector<Json>> values(qint64 orderId) const;
    QCoro::Task<std::vector<Json>> approve(qint64 orderId) const;
    QCoro::Task<std::vector<Json>> samples(qint64 orderId) const;
    // Always a blood sample.
    QCoro::Task<Json> createSample(qint64 orderId) const;
    QCoro::Task<Json> advanceSample(qint64 sampleId) const;
    QCoro::Task<Json> qcRuns(std::optional<qint64> testId = std::nullopt) const;
    // GET .../lab-companies/<id>: what the company owes and has paid, with its orders.
    QCoro::Task<CompanyStatement> companyStatement(qint64 companyId) const;

private:
    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
