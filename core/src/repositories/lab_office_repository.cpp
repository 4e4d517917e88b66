/*
 * Sends the laboratory's requests under one facility's base path and turns the answers into
 * records, single values, raw JSON or plain completion. None of the member functions is a
 * coroutine: path, query and body are complete before a request method returns. They then go,
 * usually with a copy of the shared client, into a coroutine from the anonymous namespace or
 * office_answers, so nothing refers back to the repository while the request runs. Long lists are
 * read by plain functions handed to the client or to readOffThread(), and the public path builders
 * send nothing and leave the request to their caller.
 */
#include "core/src/repositories/lab_office_repository.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/action_answers.h"
#include "core/src/models/taken_list.h"
#include "core/src/repositories/office_answers.h"

namespace zuvo {

using office_answers::objectFrom;
using office_answers::readOffThread;
using office_answers::rowsFrom;
using office_answers::wholeFrom;
using namespace Qt::Literals::StringLiterals;

namespace {

// Each helper holds the client until its request ends: the repository may go meanwhile.

QString number(qint64 id) {
    // Plain digits with no grouping in any locale, so an id fits straight into a path: 12345 gives
    // "12345".
    return QString::number(id);
}

// Holds the client until its request ends.
QCoro::Task<CompanyStatement> statementFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                            QCoro::Task<CompanyStatement> call) {
    // Awaiting here keeps this frame, and the client it owns, alive until call has its answer;
    // handing call on unawaited would drop that hold.
    co_return co_await std::move(call);
}

// Serves as a body for the POST helpers and as a query for the GET ones: oneKey("code", "A17")
// gives {"code": "A17"}. An empty text is still sent, as an empty string.
Json oneKey(const char* key, const QString& text) {
    Json body = Json::object();
    body[key] = toStd(text);
    return body;
}

// Starting from an explicit array makes an empty list go as [] and not as null. Order and
// duplicates are kept: 5, 5, 9 gives [5, 5, 9].
Json idList(const QList<qint64>& ids) {
    Json list = Json::array();
    for (const qint64 id : ids)
        list.push_back(id);
    return list;
}

// Path and body are taken by value because they must live in the coroutine's frame: a reference to
// a caller's temporary would dangle after the first suspension. The answer is dropped, so success
// means only that the client raised nothing.
QCoro::Task<> post(std::shared_ptr<ApiClient> api, QString path, std::optional<Json> body) {
    co_await api->post(std::move(path), std::move(body));
}

QCoro::Task<> put(std::shared_ptr<ApiClient> api, QString path, Json body) {
    co_await api->put(std::move(path), std::move(body));
}

QCoro::Task<> patch(std::shared_ptr<ApiClient> api, QString path, Json body) {
    co_await api->patch(std::move(path), std::move(body));
}

QCoro::Task<> del(std::shared_ptr<ApiClient> api, QString path) {
    co_await api->del(std::move(path));
}

QCoro::Task<std::vector<LabValue>> valuesFrom(QCoro::Task<std::vector<Json>> rows) {
    co_return LabValue::listFrom(co_await std::move(rows));
}

std::vector<LabValue> valuesOf(Json answer) {
    return LabValue::listFrom(takeObjectList(std::move(answer), "data"));
}

std::vector<LabSample> samplesOf(Json answer) {
    return LabSample::listFrom(takeObjectList(std::move(answer), "data"));
}

std::vector<DeskVisit> visitsOf(Json answer) {
    return deskVisitsOf(takeObjectList(std::move(answer), "data"));
}

QCoro::Task<Worklist> worklistFrom(std::shared_ptr<ApiClient> api, QString path) {
    // A worklist runs to thousands of orders: read off the UI thread.
    co_return co_await api->getRead<Worklist>(
        std::move(path), std::nullopt, [](Json answer) { return Worklist::fromJson(answer); });
}

QCoro::Task<QSet<qint64>> idsFrom(std::shared_ptr<ApiClient> api, QString path) {
    co_return idsOfAnswer(co_await api->get(std::move(path)));
}

QCoro::Task<QString> addedFrom(std::shared_ptr<ApiClient> api, QString path) {
    co_return addedCountOf(co_await api->post(std::move(path)));
}

QCoro::Task<DeskCatalog> catalogFrom(std::shared_ptr<ApiClient> api, QString path) {
    co_return co_await api->getRead<DeskCatalog>(
        std::move(path), std::nullopt, [](Json answer) { return DeskCatalog::fromJson(answer); });
}

QCoro::Task<DeskSavedOrder> orderFrom(std::shared_ptr<ApiClient> api, QString path, Json body) {
    // The answer stays in a named local while the data object is read from it. A wrong shape fails
    // only after the server has replied, so an error here does not prove that no order was
    // created.
    const Json answer = co_await api->post(std::move(path), std::move(body));
    co_return DeskSavedOrder::fromJson(requireObject(answer, "data"));
}

// The query carries the code, and {"data": {"order_id": 42}} gives 42; a missing data object or a
// missing order_id raises instead of giving 0.
QCoro::Task<qint64> sampleOrderFrom(std::shared_ptr<ApiClient> api, QString path, Json query) {
    const Json answer = co_await api->get(std::move(path), std::move(query));
    co_return requireInt(requireObject(answer, "data"), "order_id");
}

QCoro::Task<QString> codeFrom(std::shared_ptr<ApiClient> api, QString path) {
    co_return codeOfAnswer(co_await api->post(std::move(path)));
}

QCoro::Task<QString> urlFrom(std::shared_ptr<ApiClient> api, QString path) {
    co_return urlOfAnswer(co_await api->post(std::move(path)));
}

} // namespace

// base_ has no trailing slash, so each suffix must begin with one: facility 12 gives
// "/provider/12".
LabOfficeRepository::LabOfficeRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId), base_(u"/provider/"_s + number(facilityId)) {}

QString LabOfficeRepository::orderPath(qint64 orderId) const {
    return base_ + u"/orders/"_s + number(orderId);
}

// --- the test catalogue

QCoro::Task<std::vector<LabTest>> LabOfficeRepository::tests() const {
    // A catalogue runs to thousands of tests: it is decoded and read off the UI thread.
    return api_->getRead<std::vector<LabTest>>(base_ + u"/lab-tests"_s, std::nullopt,
                                               [](Json answer) { return labTestsOf(answer); });
}

QCoro::Task<Json> LabOfficeRepository::saveTest(LabTestChanges changes,
                                                std::optional<qint64> id) const {
    // The body is built first since both branches send the same one. Only the presence of id
    // chooses: without it the body is posted to the collection, while a given id, even 0, patches
    // that test, as in "/lab-tests/7" for id 7.
    Json body = bodyOf(changes);
    if (!id)
        return wholeFrom(api_, api_->post(base_ + u"/lab-tests"_s, std::move(body)));
    return wholeFrom(api_, api_->patch(base_ + u"/lab-tests/"_s + number(*id), std::move(body)));
}

QCoro::Task<Json> LabOfficeRepository::deleteTest(qint64 testId) const {
    return wholeFrom(api_, api_->del(base_ + u"/lab-tests/"_s + number(testId)));
}

QCoro::Task<QString> LabOfficeRepository::addStarterTests() const {
    return addedFrom(api_, base_ + u"/lab-tests/starter"_s);
}

// --- result values

QCoro::Task<std::vector<LabValue>> LabOfficeRepository::values(qint64 orderId) const {
    return readOffThread<std::vector<LabValue>>(api_, orderPath(orderId) + u"/values"_s,
                                                std::nullopt, &valuesOf);
}

// Sends no body; approveWith() posts to the same path with a note. The rows come from the
// approval's own answer, so no further values() call is needed to get them.
QCoro::Task<std::vector<LabValue>> LabOfficeRepository::approve(qint64 orderId) const {
    return valuesFrom(rowsFrom(api_, api_->post(orderPath(orderId) + u"/values/approve"_s)));
}

QCoro::Task<> LabOfficeRepository::approveWith(qint64 orderId, ApprovalNote kind,
                                               QString note) const {
    // criticalCall sends {"critical_note": note} and qcOverride sends {"override_reason": note},
    // one key per request. Unlike approve() this gives back no rows, so a caller that shows them
    // has to call values() afterwards.
    const char* key = kind == ApprovalNote::criticalCall ? "critical_note" : "override_reason";
    return post(api_, orderPath(orderId) + u"/values/approve"_s, oneKey(key, note));
}

QCoro::Task<QSet<qint64>> LabOfficeRepository::suggestedTests(qint64 orderId) const {
    return idsFrom(api_, orderPath(orderId) + u"/suggested-tests"_s);
}

QCoro::Task<> LabOfficeRepository::saveValues(qint64 orderId, ValuesEntry entry) const {
    return put(api_, orderPath(orderId) + u"/values"_s, bodyOf(entry));
}

QCoro::Task<> LabOfficeRepository::saveCulture(qint64 orderId, CultureReport report) const {
    return put(api_, orderPath(orderId) + u"/culture"_s, bodyOf(report));
}

// The value's id alone is enough here, as the path hangs from the facility; amendValue() needs the
// order's id as well.
QCoro::Task<> LabOfficeRepository::recordCriticalCall(qint64 valueId, QString note) const {
    return post(api_, base_ + u"/lab-values/"_s + number(valueId) + u"/critical-call"_s,
                oneKey("note", note));
}

QCoro::Task<> LabOfficeRepository::amendValue(qint64 orderId, qint64 valueId, QString value,
                                              QString reason) const {
    Json body = Json::object();
    body["value"] = toStd(value);
    body["reason"] = toStd(reason);
    return post(api_, orderPath(orderId) + u"/values/"_s + number(valueId) + u"/amend"_s,
                std::move(body));
}

QString LabOfficeRepository::reportLinkPath(qint64 orderId) const {
    return orderPath(orderId) + u"/report-link"_s;
}

// --- samples

QCoro::Task<std::vector<LabSample>> LabOfficeRepository::samples(qint64 orderId) const {
    return readOffThread<std::vector<LabSample>>(api_, orderPath(orderId) + u"/samples"_s,
                                                 std::nullopt, &samplesOf);
}

QCoro::Task<Json> LabOfficeRepository::createSample(qint64 orderId) const {
    // The kind is the Arabic word for blood. It is data sent to the server, not text for the
    // screen, so it must not follow the interface language.
    return objectFrom(api_,
                      api_->post(orderPath(orderId) + u"/samples"_s, oneKey("kind", u"دم"_s)));
}

// No target state is sent, only the request to move on, so two calls ask for two steps.
QCoro::Task<Json> LabOfficeRepository::advanceSample(qint64 sampleId) const {
    return objectFrom(api_, api_->post(base_ + u"/samples/"_s + number(sampleId) + u"/advance"_s));
}

QCoro::Task<> LabOfficeRepository::rejectSample(qint64 sampleId, QString reason) const {
    return post(api_, base_ + u"/samples/"_s + number(sampleId) + u"/reject"_s,
                oneKey("reason", reason));
}

QString LabOfficeRepository::labelLinkPath(qint64 sampleId) const {
    return base_ + u"/samples/"_s + number(sampleId) + u"/label-link"_s;
}

// --- quality control

QCoro::Task<QcOverview> LabOfficeRepository::qcRuns(std::optional<qint64> testId) const {
    std::optional<Json> query;
    // Without a test the query stays absent and no filter is sent. For test 7 the braces give an
    // object, {"test_id": 7}, because the pair starts with a string.
    if (testId)
        query = Json{{"test_id", *testId}};
    return readOffThread<QcOverview>(api_, base_ + u"/lab-qc"_s, std::move(query),
                                     &QcOverview::fromJson);
}

// Addresses the test and not a single run: test 7 goes to "/lab-qc/7/resolve" under the base path.
QCoro::Task<> LabOfficeRepository::resolveQc(qint64 testId, QString note) const {
    return post(api_, base_ + u"/lab-qc/"_s + number(testId) + u"/resolve"_s, oneKey("note", note));
}

QCoro::Task<Json> LabOfficeRepository::recordQcRun(QcRunInput run) const {
    return wholeFrom(api_, api_->post(base_ + u"/lab-qc"_s, bodyOf(run)));
}

// --- the worklist

QCoro::Task<Worklist> LabOfficeRepository::worklist() const {
    return worklistFrom(api_, base_ + u"/lab-worklist"_s);
}

// --- companies and referrers

QString LabOfficeRepository::companiesPath() const {
    return base_ + u"/lab-companies"_s;
}

QString LabOfficeRepository::referralsPath() const {
    return base_ + u"/lab-referrals"_s;
}

QString LabOfficeRepository::companyPath(qint64 companyId) const {
    return companiesPath() + u'/' + number(companyId);
}

// Shared by both saveCompany() overloads, which differ only in the body they build, so the choice
// between adding and changing is made in one place. A present id means a change, whatever its
// value.
QCoro::Task<> LabOfficeRepository::sendCompany(Json body, std::optional<qint64> companyId) const {
    if (!companyId)
        return post(api_, companiesPath(), std::move(body));
    return patch(api_, companyPath(*companyId), std::move(body));
}

QCoro::Task<> LabOfficeRepository::saveCompany(CompanyTerms terms,
                                               std::optional<qint64> companyId) const {
    return sendCompany(bodyOf(terms), companyId);
}

QCoro::Task<> LabOfficeRepository::saveCompany(ContractFields contract,
                                               std::optional<qint64> companyId) const {
    return sendCompany(bodyOf(contract), companyId);
}

QCoro::Task<> LabOfficeRepository::payCompany(qint64 companyId, CompanyPayment payment) const {
    return post(api_, companyPath(companyId) + u"/pay"_s, bodyOf(payment));
}

// --- the desk

QString LabOfficeRepository::deskCatalogPath() const {
    return base_ + u"/lab-desk/catalog"_s;
}

QCoro::Task<DeskCatalog> LabOfficeRepository::deskCatalog() const {
    return catalogFrom(api_, deskCatalogPath());
}

QCoro::Task<QList<DeskPatient>> LabOfficeRepository::findPatients(QString query) const {
    return readOffThread<QList<DeskPatient>>(api_, base_ + u"/lab-desk/patients"_s,
                                             oneKey("q", query), &deskPatientsOf);
}

QCoro::Task<DeskSavedOrder> LabOfficeRepository::createDeskOrder(DeskOrderInput order) const {
    return orderFrom(api_, base_ + u"/lab-desk/orders"_s, bodyOf(order));
}

QCoro::Task<qint64> LabOfficeRepository::findSampleOrder(QString code) const {
    return sampleOrderFrom(api_, base_ + u"/lab-samples/find"_s, oneKey("code", code));
}

QString LabOfficeRepository::receiptLinkPath(qint64 orderId) const {
    return orderPath(orderId) + u"/receipt-link"_s;
}

QCoro::Task<> LabOfficeRepository::payAtDesk(qint64 orderId, double amount, QString method) const {
    Json body = Json::object();
    // The double is sent as it is, without rounding to a currency unit, so a caller that needs
    // rounding does it beforehand.
    body["amount"] = amount;
    body["method"] = toStd(method);
    return post(api_, orderPath(orderId) + u"/desk-pay"_s, std::move(body));
}

QCoro::Task<> LabOfficeRepository::addOrderTests(qint64 orderId, QList<qint64> testIds,
                                                 QList<qint64> panelIds) const {
    // Both keys are present in each request, an unused list as []: tests 4 and 9 without panels
    // give {"test_ids": [4, 9], "panel_ids": []}.
    Json body = Json::object();
    body["test_ids"] = idList(testIds);
    body["panel_ids"] = idList(panelIds);
    return post(api_, orderPath(orderId) + u"/tests"_s, std::move(body));
}

QCoro::Task<QString> LabOfficeRepository::claimCode(qint64 orderId) const {
    return codeFrom(api_, orderPath(orderId) + u"/claim-code"_s);
}

QCoro::Task<> LabOfficeRepository::removeOrderTest(qint64 orderId, qint64 itemId) const {
    return del(api_, orderPath(orderId) + u"/tests/"_s + number(itemId));
}

QCoro::Task<> LabOfficeRepository::handOver(qint64 orderId, std::optional<QString> handedTo) const {
    // An absent name sends {}, while a present but empty one still sends {"handed_to": ""}, so a
    // caller must pass nullopt and not an empty string when there is no name.
    Json body = handedTo ? oneKey("handed_to", *handedTo) : Json::object();
    return post(api_, orderPath(orderId) + u"/handover"_s, std::move(body));
}

QCoro::Task<QString> LabOfficeRepository::notifyLink(qint64 orderId) const {
    return urlFrom(api_, orderPath(orderId) + u"/notify-link"_s);
}

QCoro::Task<std::vector<DeskVisit>> LabOfficeRepository::patientVisits(qint64 patientId) const {
    return readOffThread<std::vector<DeskVisit>>(
        api_, base_ + u"/lab-desk/patients/"_s + number(patientId) + u"/visits"_s, std::nullopt,
        &visitsOf);
}

// Reads with GET the same address that sendCompany() patches: facility 12 and company 7 give
// "/provider/12/lab-companies/7". The call goes through statementFrom() so that the request can
// outlive the repository.
QCoro::Task<CompanyStatement> LabOfficeRepository::companyStatement(qint64 companyId) const {
    // Thousands of lines: read off the UI thread.
    return statementFrom(
        api_, api_->getRead<CompanyStatement>(
                  base_ + QStringLiteral("/lab-companies/") + number(companyId), std::nullopt,
                  [](Json answer) { return CompanyStatement::fromAnswer(answer); }));
}

} // namespace zuvo
