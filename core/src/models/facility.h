#pragma once

#include "core/src/json/json.h"
#include "core/src/models/facility_type.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zuvo {

// A facility as the web API describes it to patients.
struct Facility {
    qint64 id = 0;
    FacilityType type;
    std::optional<QString> name, logoUrl, about, phone, city, area, address;
    std::optional<bool> is24h, delivers, isConnected;
    std::optional<double> deliveryFee, minOrder, rating, distanceKm, lat, lng;
    std::optional<qint64> ratingsCount, depositPercent;
    std::optional<QStringList> paymentMethods;

    static Facility fromJson(const Json& obj);

    bool operator==(const Facility&) const = default;
};

} // namespace zuvo
