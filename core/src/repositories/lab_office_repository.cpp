#include "core/src/repositories/lab_office_repository.h"

#include "core/src/json/record_reader.h"
#include "core/src/repositories/office_answers.h"

namespace zuvo {

using office_answers::objectFrom;
using office_answers::rowsFrom;
using office_answers::wholeFrom;

namespace {

QString number(qint64 id) {
    return QString::number(id);
}

// Holds the client until its request ends.
QCoro::Task<CompanyStatement> statementFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                            QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    co_return CompanyStatement::fromAnswer(answer);
}

} // namespace

LabOfficeRepository::LabOfficeRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + number(facilityId)) {}

QCoro::Task<std::vector<Json>> LabOfficeRepository::tests() const {
    // A catalogue runs to thousands of tests: it is decoded and read off the UI thread.
    return api_->getRead<std::vector<Json>>(base_ + QStringLiteral("/lab-tests"), std::nullopt,
                                            [](Json answer) { return objectList(answer, "data"); });
}

QCoro::Task<Json> LabOfficeRepository::saveTest(Json body, std::optional<qint64> id) const {
    if (!id)
        return wholeFrom(api_, api_->post(base_ + QStringLiteral("/lab-tests"), std::move(body)));
    return wholeFrom(
        api_, api_->patch(base_ + QStringLiteral("/lab-tests/") + number(*id), std::move(body)));
}

QCoro::Task<Json> LabOfficeRepository::deleteTest(qint64 testId) const {
    return wholeFrom(api_, api_->del(base_ + QStringLiteral("/lab-tests/") + number(testId)));
}

QCoro::Task<std::vector<Json>> LabOfficeRepository::values(qint64 orderId) const {
    return rowsFrom(api_, api_->get(base_ + QStringLiteral("/orders/") + number(orderId) +
                                    QStringLiteral("/values")));
}

QCoro::Task<std::vector<Json>> LabOfficeRepository::approve(qint64 orderId) const {
    return rowsFrom(api_, api_->post(base_ + QStringLiteral("/orders/") + number(orderId) +
                                     QStringLiteral("/values/approve")));
}

QCoro::Task<std::vector<Json>> LabOfficeRepository::samples(qint64 orderId) const {
    return rowsFrom(api_, api_->get(base_ + QStringLiteral("/orders/") + number(orderId) +
                                    QStringLiteral("/samples")));
}

QCoro::Task<Json> LabOfficeRepository::createSample(qint64 orderId) const {
    Json body = Json::object();
    body["kind"] = "دم";
    return objectFrom(api_, api_->post(base_ + QStringLiteral("/orders/") + number(orderId) +
                                           QStringLiteral("/samples"),
                                       std::move(body)));
}

QCoro::Task<Json> LabOfficeRepository::advanceSample(qint64 sampleId) const {
    return objectFrom(api_, api_->post(base_ + QStringLiteral("/samples/") + number(sampleId) +
                                       QStringLiteral("/advance")));
}

QCoro::Task<Json> LabOfficeRepository::qcRuns(std::optional<qint64> testId) const {
    std::optional<Json> query;
    if (testId)
        query = Json{{"test_id", *testId}};
    return wholeFrom(api_, api_->get(base_ + QStringLiteral("/lab-qc"), std::move(query)));
}

QCoro::Task<CompanyStatement> LabOfficeRepository::companyStatement(qint64 companyId) const {
    return statementFrom(api_,
                         api_->get(base_ + QStringLiteral("/lab-companies/") + number(companyId)));
}

} // namespace zuvo
