#include "core/src/repositories/lab_office_repository.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

// Hold the client until their request ends.
QCoro::Task<std::vector<Json>> rowsFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                        QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    co_return objectList(answer, "data");
}

QCoro::Task<Json> objectFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                             QCoro::Task<Json> call) {
    Json answer = co_await std::move(call);
    co_return requireObject(std::move(answer), "data");
}

QCoro::Task<Json> wholeFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                            QCoro::Task<Json> call) {
    co_return co_await std::move(call);
}

QString number(qint64 id) {
    return QString::number(id);
}

} // namespace

LabOfficeRepository::LabOfficeRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : m_api(std::move(api)), m_facilityId(facilityId),
      m_base(QStringLiteral("/provider/") + number(facilityId)) {}

QCoro::Task<std::vector<Json>> LabOfficeRepository::tests() const {
    return rowsFrom(m_api, m_api->get(m_base + QStringLiteral("/lab-tests")));
}

QCoro::Task<Json> LabOfficeRepository::saveTest(Json body, std::optional<qint64> id) const {
    if (!id)
        return wholeFrom(m_api,
                         m_api->post(m_base + QStringLiteral("/lab-tests"), std::move(body)));
    return wholeFrom(
        m_api, m_api->patch(m_base + QStringLiteral("/lab-tests/") + number(*id), std::move(body)));
}

QCoro::Task<Json> LabOfficeRepository::deleteTest(qint64 testId) const {
    return wholeFrom(m_api, m_api->del(m_base + QStringLiteral("/lab-tests/") + number(testId)));
}

QCoro::Task<std::vector<Json>> LabOfficeRepository::values(qint64 orderId) const {
    return rowsFrom(m_api, m_api->get(m_base + QStringLiteral("/orders/") + number(orderId) +
                                      QStringLiteral("/values")));
}

QCoro::Task<std::vector<Json>> LabOfficeRepository::approve(qint64 orderId) const {
    return rowsFrom(m_api, m_api->post(m_base + QStringLiteral("/orders/") + number(orderId) +
                                       QStringLiteral("/values/approve")));
}

QCoro::Task<std::vector<Json>> LabOfficeRepository::samples(qint64 orderId) const {
    return rowsFrom(m_api, m_api->get(m_base + QStringLiteral("/orders/") + number(orderId) +
                                      QStringLiteral("/samples")));
}

QCoro::Task<Json> LabOfficeRepository::createSample(qint64 orderId) const {
    Json body = Json::object();
    body["kind"] = "دم";
    return objectFrom(m_api, m_api->post(m_base + QStringLiteral("/orders/") + number(orderId) +
                                             QStringLiteral("/samples"),
                                         std::move(body)));
}

QCoro::Task<Json> LabOfficeRepository::advanceSample(qint64 sampleId) const {
    return objectFrom(m_api, m_api->post(m_base + QStringLiteral("/samples/") + number(sampleId) +
                                         QStringLiteral("/advance")));
}

QCoro::Task<Json> LabOfficeRepository::qcRuns(std::optional<qint64> testId) const {
    std::optional<Json> query;
    if (testId)
        query = Json{{"test_id", *testId}};
    return wholeFrom(m_api, m_api->get(m_base + QStringLiteral("/lab-qc"), std::move(query)));
}

} // namespace zuvo
