/*
 * Builds the paths and JSON bodies for a facility's payments, payment accounts, services and own
 * record, all under one base path fixed at construction. Row lists go through
 * office_answers::rowsRead or the client's getRead, while the changes pass through a small
 * coroutine that returns the answer as it came. The methods themselves are not coroutines: paths
 * and bodies are finished before they return, and the returned task holds the client. The
 * repository keeps no results, so a caller that wants fresh rows after a change must ask for them
 * again.
 */
#include "core/src/repositories/facility_money_repository.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/taken_list.h"
#include "core/src/repositories/office_answers.h"

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Each holds the client until its request ends.
QCoro::Task<Json> object([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call) {
    // The answer is moved into the check, which takes the map under data out of it; an answer
    // without one fails here instead of reaching the caller.
    Json answer = co_await std::move(call);
    co_return requireObject(std::move(answer), "data");
}

// For answers whose shape does not matter here: nothing is checked or unwrapped, so the caller
// gets the entire body, data key included.
QCoro::Task<Json> whole([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call) {
    co_return co_await std::move(call);
}

QString number(qint64 id) {
    return QString::number(id);
}

// Absent text becomes an explicit null, while a present but empty text stays "". The key is
// therefore in the body either way.
Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
}

// A body with this one key lets the switch be changed without sending the other fields of the
// account or service.
Json activeBody(bool active) {
    Json body = Json::object();
    body["is_active"] = active;
    return body;
}

} // namespace

// Used alike for adding and changing an account. It leaves is_active out, which goes only through
// setAccountActive.
Json bodyOf(const PaymentAccountFields& fields) {
    Json body = Json::object();
    body["kind"] = toStd(fields.kind);
    body["label"] = toStd(fields.label);
    body["account"] = textOrNull(fields.account);
    body["holder"] = textOrNull(fields.holder);
    body["instructions"] = textOrNull(fields.instructions);
    return body;
}

// Like the account's body, this has no is_active; setServiceActive sends that on its own.
Json bodyOf(const ServiceFields& fields) {
    Json body = Json::object();
    body["kind"] = toStd(fields.kind);
    body["name"] = toStd(fields.name);
    body["price"] = fields.price;
    return body;
}

FacilityMoneyRepository::FacilityMoneyRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId), base_(u"/provider/"_s + number(facilityId)) {}

QCoro::Task<std::vector<Json>>
FacilityMoneyRepository::payments(std::optional<QString> status) const {
    std::optional<Json> query;
    if (status && !status->isEmpty())
        query = Json{{"status", toStd(*status)}};
    return office_answers::rowsRead(api_, base_ + u"/payments"_s, std::move(query));
}

QCoro::Task<QList<IncomingPayment>>
FacilityMoneyRepository::paymentRecords(std::optional<QString> status,
                                        std::function<void(QList<IncomingPayment>)> first) const {
    // The filter follows the same rule as in payments; change both together, or the two readings
    // of the inbox will ask for different rows.
    std::optional<Json> query;
    if (status && !status->isEmpty())
        query = Json{{"status", toStd(*status)}};
    // The reader moves the rows out of the decoded answer and turns them into records in one step.
    // It captures nothing, so it depends on neither this object nor its lifetime.
    return api_->getRead<QList<IncomingPayment>>(
        base_ + u"/payments"_s, std::move(query),
        [](Json answer) { return paymentsOf(takeObjectList(std::move(answer), "data")); },
        firstRows(std::move(first)));
}

QCoro::Task<Json> FacilityMoneyRepository::confirm(qint64 paymentId) const {
    return whole(api_, api_->post(base_ + u"/payments/"_s + number(paymentId) + u"/confirm"_s));
}

QCoro::Task<Json> FacilityMoneyRepository::reject(qint64 paymentId,
                                                  std::optional<QString> reason) const {
    // The body starts as an object so that a rejection without a reason still sends {}. A given
    // but empty reason is sent as "", since only its presence is tested.
    Json body = Json::object();
    if (reason)
        body["reason"] = toStd(*reason);
    return whole(api_, api_->post(base_ + u"/payments/"_s + number(paymentId) + u"/reject"_s,
                                  std::move(body)));
}

QCoro::Task<Json> FacilityMoneyRepository::refund(qint64 paymentId) const {
    return whole(api_, api_->post(base_ + u"/payments/"_s + number(paymentId) + u"/refund"_s));
}

QCoro::Task<std::vector<Json>> FacilityMoneyRepository::accounts() const {
    return office_answers::rowsRead(api_, base_ + u"/payment-accounts"_s, std::nullopt);
}

QCoro::Task<Json> FacilityMoneyRepository::saveAccount(PaymentAccountFields fields,
                                                       std::optional<qint64> id) const {
    Json body = bodyOf(fields);
    // The presence of the id, not its value, chooses the request: none posts to the collection,
    // while 7 patches .../payment-accounts/7. An id of 0 counts as given.
    if (!id)
        return whole(api_, api_->post(base_ + u"/payment-accounts"_s, std::move(body)));
    return whole(api_, api_->patch(base_ + u"/payment-accounts/"_s + number(*id), std::move(body)));
}

QCoro::Task<Json> FacilityMoneyRepository::setAccountActive(qint64 accountId, bool active) const {
    return whole(
        api_, api_->patch(base_ + u"/payment-accounts/"_s + number(accountId), activeBody(active)));
}

QCoro::Task<Json> FacilityMoneyRepository::deleteAccount(qint64 accountId) const {
    return whole(api_, api_->del(base_ + u"/payment-accounts/"_s + number(accountId)));
}

QCoro::Task<std::vector<Json>> FacilityMoneyRepository::services() const {
    return office_answers::rowsRead(api_, base_ + u"/services"_s, std::nullopt);
}

QCoro::Task<Json> FacilityMoneyRepository::saveService(ServiceFields fields,
                                                       std::optional<qint64> id) const {
    Json body = bodyOf(fields);
    // The same choice as in saveAccount: no id posts a new service, a given one patches that
    // service's path.
    if (!id)
        return whole(api_, api_->post(base_ + u"/services"_s, std::move(body)));
    return whole(api_, api_->patch(base_ + u"/services/"_s + number(*id), std::move(body)));
}

QCoro::Task<Json> FacilityMoneyRepository::setServiceActive(qint64 serviceId, bool active) const {
    return whole(api_,
                 api_->patch(base_ + u"/services/"_s + number(serviceId), activeBody(active)));
}

QCoro::Task<Json> FacilityMoneyRepository::deleteService(qint64 serviceId) const {
    return whole(api_, api_->del(base_ + u"/services/"_s + number(serviceId)));
}

QCoro::Task<Json> FacilityMoneyRepository::profile() const {
    // The base path itself is the facility's record, so the read here and the patches of deposit
    // and position share one address.
    return object(api_, api_->get(base_));
}

QCoro::Task<Json> FacilityMoneyRepository::setDepositPercent(int percent) const {
    Json body = Json::object();
    body["deposit_percent"] = percent;
    return whole(api_, api_->patch(base_, std::move(body)));
}

// Both coordinates go in one patch, so a position is never sent half changed.
QCoro::Task<Json> FacilityMoneyRepository::setPosition(double lat, double lng) const {
    Json body = Json::object();
    body["lat"] = lat;
    body["lng"] = lng;
    return whole(api_, api_->patch(base_, std::move(body)));
}

} // namespace zuvo
