/*
 * Builds a Facility from one JSON object. Only the id is required; the other keys stay absent when
 * they are missing, except the type, which has a fallback.
 */
#include "core/src/models/facility.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

Facility Facility::fromJson(const Json& value) {
    Facility f;
    f.id = requireInt(value, "id");
    // FacilityType has no unknown value, so a missing or unfamiliar type becomes pharmacy.
    f.type = FacilityType::parse(optText(value, "type"));
    f.name = optText(value, "name");
    f.logoUrl = optText(value, "logo_url");
    f.about = optText(value, "about");
    f.phone = optText(value, "phone");
    f.city = optText(value, "city");
    f.area = optText(value, "area");
    f.address = optText(value, "address");
    f.is24h = optBool(value, "is_24h");
    f.delivers = optBool(value, "delivers");
    f.isConnected = optBool(value, "is_connected");
    // No value_or(0) here: a fee that was not sent must stay apart from a fee of 0.
    f.deliveryFee = lenientDouble(value, "delivery_fee");
    f.minOrder = lenientDouble(value, "min_order");
    f.rating = lenientDouble(value, "rating");
    f.distanceKm = lenientDouble(value, "distance_km");
    f.lat = lenientDouble(value, "lat");
    f.lng = lenientDouble(value, "lng");
    f.ratingsCount = lenientInt(value, "ratings_count");
    f.depositPercent = lenientInt(value, "deposit_percent");
    // The test keeps a missing key absent; without it, the field would always hold a list.
    if (field(value, "payment_methods"))
        f.paymentMethods = models::strings(value, "payment_methods");
    return f;
}

} // namespace zuvo
