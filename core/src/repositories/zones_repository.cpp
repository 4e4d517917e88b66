/*
 * Sends the changes to a facility's delivery zones and, in a second small class, the user's
 * password change. Every request goes through sent, which holds the client and drops the answer,
 * so callers learn only that it finished or failed and must read the zones again to see the
 * result. Creating posts to the collection path; editing, switching and deleting address one zone
 * by its id.
 */
#include "core/src/repositories/zones_repository.h"

namespace zuvo {

namespace {

// Each holds the client until its request ends.
QCoro::Task<> sent([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call) {
    co_await std::move(call);
}

// Absent minutes become an explicit null, so the key is present in both zone bodies that use this.
Json minutesOf(const std::optional<qint64>& minutes) {
    return minutes ? Json(*minutes) : Json(nullptr);
}

} // namespace

ZonesRepository::ZonesRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), base_(QStringLiteral("/provider/") + QString::number(facilityId)) {}

QString ZonesRepository::zonesPath() const {
    return base_ + QStringLiteral("/zones");
}

// Facility 3 and zone 5 give /provider/3/zones/5.
QString ZonesRepository::zonePath(qint64 zoneId) const {
    return zonesPath() + u'/' + QString::number(zoneId);
}

QCoro::Task<> ZonesRepository::addZone(NewZone zone) const {
    Json body = Json::object();
    body["city"] = toStd(zone.city);
    // With no areas chosen the key is omitted rather than sent as an empty array; otherwise the
    // order of the list is kept.
    if (!zone.areas.isEmpty()) {
        Json areas = Json::array();
        for (const QString& area : zone.areas)
            areas.push_back(toStd(area));
        body["areas"] = std::move(areas);
    }
    body["fee"] = zone.fee;
    body["min_order"] = zone.minOrder;
    body["minutes"] = minutesOf(zone.minutes);
    return sent(api_, api_->post(zonesPath(), std::move(body)));
}

// The three numbers always go together, so the caller must fill in the ones that did not change as
// well: a default ZoneNumbers would send 0, 0 and null. The city and areas are not part of an
// edit.
QCoro::Task<> ZonesRepository::updateZone(qint64 zoneId, ZoneNumbers numbers) const {
    Json body = Json::object();
    body["fee"] = numbers.fee;
    body["min_order"] = numbers.minOrder;
    body["minutes"] = minutesOf(numbers.minutes);
    return sent(api_, api_->patch(zonePath(zoneId), std::move(body)));
}

QCoro::Task<> ZonesRepository::setZoneActive(qint64 zoneId, bool active) const {
    // The same PATCH path as updateZone, but with this key alone, so switching a zone does not
    // resend its numbers.
    Json body = Json::object();
    body["is_active"] = active;
    return sent(api_, api_->patch(zonePath(zoneId), std::move(body)));
}

QCoro::Task<> ZonesRepository::deleteZone(qint64 zoneId) const {
    return sent(api_, api_->del(zonePath(zoneId)));
}

PasswordRepository::PasswordRepository(std::shared_ptr<ApiClient> api) : api_(std::move(api)) {}

// The repeated password is passed on as its own value and is not compared with the new one here,
// so a mismatch still goes out in the request.
QCoro::Task<> PasswordRepository::changePassword(QString current, QString password,
                                                 QString repeated) const {
    Json request = Json::object();
    request["current_password"] = toStd(current);
    request["password"] = toStd(password);
    request["password_confirmation"] = toStd(repeated);
    // The path names no facility, which is why this class needs only the client.
    return sent(api_, api_->post(QStringLiteral("/me/password"), std::move(request)));
}

} // namespace zuvo
