/*
 * Holds a facility's record as plain data that fromJson fills in one step. Apart from id and type,
 * the fields are optional, so what the server left out stays apart from a sent 0, false or empty
 * text.
 */
#pragma once

#include "core/src/models/facility_type.h"
#include "core/src/models/model_readers.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zuvo {

// A facility as the web API describes it to patients (the provider object of an order).
struct Facility {
    qint64 id = 0;
    // Also the value for a missing or unknown type, so pharmacy does not prove that the server
    // sent it.
    FacilityType type = FacilityType::pharmacy;
    std::optional<QString> name;
    std::optional<QString> logoUrl;
    std::optional<QString> about;
    std::optional<QString> phone;
    std::optional<QString> city;
    std::optional<QString> area;
    std::optional<QString> address;
    std::optional<bool> is24h;
    std::optional<bool> delivers;
    std::optional<bool> isConnected;
    std::optional<double> deliveryFee;
    std::optional<double> minOrder;
    std::optional<double> rating;
    std::optional<double> distanceKm;
    std::optional<double> lat;
    std::optional<double> lng;
    std::optional<qint64> ratingsCount;
    std::optional<qint64> depositPercent;
    std::optional<QStringList> paymentMethods;

    // Fails with RecordError when id is not an integer.
    static Facility fromJson(const Json& value);

    // Compares the real numbers exactly, and an absent value differs from 0.
    bool operator==(const Facility&) const = default;
};

} // namespace zuvo
