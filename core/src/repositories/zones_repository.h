#pragma once

#include "core/src/api/api_client.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

namespace zuvo {

// A delivery zone to create: the chosen cities of the governorate, none for all of it.
struct NewZone {
    QString city;
    QStringList areas; // in the order chosen; the key goes only when there is one
    double fee = 0;
    double minOrder = 0;
    std::optional<qint64> minutes; // null when absent
};

// A zone's numbers, as its edit sends them.
struct ZoneNumbers {
    double fee = 0;
    double minOrder = 0;
    std::optional<qint64> minutes; // null when absent
};

// The delivery zones of one facility. The screens read them through the cached GET of
// zonesPath() (deliveryZonesOf).
class ZonesRepository {
public:
    ZonesRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    QString zonesPath() const;

    QCoro::Task<> addZone(NewZone zone) const;
    QCoro::Task<> updateZone(qint64 zoneId, ZoneNumbers numbers) const;
    QCoro::Task<> setZoneActive(qint64 zoneId, bool active) const;
    QCoro::Task<> deleteZone(qint64 zoneId) const;

private:
    QString zonePath(qint64 zoneId) const;

    std::shared_ptr<ApiClient> api_;
    QString base_;
};

// The signed-in user's own password.
class PasswordRepository {
public:
    explicit PasswordRepository(std::shared_ptr<ApiClient> api);

    // POST /me/password: the three texts exactly as typed.
    QCoro::Task<> changePassword(QString current, QString password, QString repeated) const;

private:
    std::shared_ptr<ApiClient> api_;
};

} // namespace zuvo
