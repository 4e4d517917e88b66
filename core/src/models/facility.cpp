#include "core/src/models/facility.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

Facility Facility::fromJson(const Json& obj) {
    Facility f;
    f.id = requireInt(obj, "id");
    f.type = FacilityType::parse(optText(obj, "type"));
    f.name = optText(obj, "name");
    f.logoUrl = optText(obj, "logo_url");
    f.about = optText(obj, "about");
    f.phone = optText(obj, "phone");
    f.city = optText(obj, "city");
    f.area = optText(obj, "area");
    f.address = optText(obj, "address");
    f.is24h = optBool(obj, "is_24h");
    f.delivers = optBool(obj, "delivers");
    f.isConnected = optBool(obj, "is_connected");
    f.deliveryFee = lenientDouble(obj, "delivery_fee");
    f.minOrder = lenientDouble(obj, "min_order");
    f.rating = lenientDouble(obj, "rating");
    f.distanceKm = lenientDouble(obj, "distance_km");
    f.lat = lenientDouble(obj, "lat");
    f.lng = lenientDouble(obj, "lng");
    f.ratingsCount = lenientInt(obj, "ratings_count");
    f.depositPercent = lenientInt(obj, "deposit_percent");
    if (const Json* methods = field(obj, "payment_methods"); methods && methods->is_array()) {
        QStringList list;
        for (const Json& m : *methods)
            list.append(textForm(m));
        f.paymentMethods = list;
    }
    return f;
}

} // namespace zuvo
