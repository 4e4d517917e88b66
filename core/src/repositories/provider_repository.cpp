/*
 * Reads one facility's dashboard and profile, and saves changes to that profile. Reading and both
 * kinds of saving use the same path, GET or PATCH on /provider/{id}, and share profileFrom, which
 * turns the map under data into a ProviderProfile. A change therefore yields the profile from its
 * own answer, with no second request.
 */
#include "core/src/repositories/provider_repository.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

// Holds the client until its request ends.
QCoro::Task<ProviderProfile> profileFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                         QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    co_return ProviderProfile::fromJson(requireObject(answer, "data"));
}

// An empty text leaves the key out, so the request says nothing about that field; it does not ask
// for the field to be cleared.
void putUnlessEmpty(Json& body, const char* key, const QString& text) {
    if (!text.isEmpty())
        body[key] = toStd(text);
}

// Only an absent text becomes null. One that is present but empty goes as "", so a caller that
// means null must reset the optional.
Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
}

} // namespace

Json bodyOf(const ServiceTerms& terms) {
    Json body = Json::object();
    putUnlessEmpty(body, "name_ar", terms.nameAr);
    body["name_en"] = textOrNull(terms.nameEn);
    body["whatsapp"] = textOrNull(terms.whatsapp);
    body["min_order"] = terms.minOrder;
    putUnlessEmpty(body, "phone", terms.phone);
    putUnlessEmpty(body, "address", terms.address);
    putUnlessEmpty(body, "about", terms.about);
    body["delivers"] = terms.delivers;
    body["delivery_fee"] = terms.deliveryFee;
    body["is_24h"] = terms.is24h;
    body["response_minutes"] = terms.responseMinutes;
    return body;
}

ProviderRepository::ProviderRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId)) {}

QCoro::Task<ProviderDashboard> ProviderRepository::dashboard() const {
    // Being a coroutine, this keeps its own share of the client; base_ is read while the request
    // is built, before any suspension.
    const auto api = api_;
    const Json answer = co_await api->get(base_ + QStringLiteral("/dashboard"));
    co_return ProviderDashboard::fromJson(requireObject(answer, "data"));
}

QCoro::Task<ProviderProfile> ProviderRepository::profile() const {
    return profileFrom(api_, api_->get(base_));
}

QCoro::Task<ProviderProfile> ProviderRepository::update(ServiceTerms terms) const {
    return profileFrom(api_, api_->patch(base_, bodyOf(terms)));
}

QCoro::Task<ProviderProfile> ProviderRepository::setSupplyAlertDays(qint64 days) const {
    // Only this key is sent, so saving the alert days does not resend the service terms, which
    // update sends through bodyOf.
    Json body = Json::object();
    body["supply_alert_days"] = days;
    return profileFrom(api_, api_->patch(base_, std::move(body)));
}

} // namespace zuvo
