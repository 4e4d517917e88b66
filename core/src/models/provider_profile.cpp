/*
 * Builds a profile record from one JSON object, key by key. Only the id is read with requireInt;
 * the other keys go through readers that give an optional or take a fallback, so gaps in them are
 * either filled here or kept as absent. The literal fallbacks repeat the member initialisers of
 * the struct, so a changed default has to be changed in both places.
 */
#include "core/src/models/provider_profile.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/model_readers.h"

namespace zuvo {

ProviderProfile ProviderProfile::fromJson(const Json& obj) {
    ProviderProfile p;
    p.id = requireInt(obj, "id");
    p.type = FacilityType::parse(optText(obj, "type"));
    // The choice tests whether nameAr holds a value, not what the value is, so a blank name_ar
    // that was read still wins over name. With neither, the name is empty.
    const std::optional<QString> nameAr = optText(obj, "name_ar");
    const std::optional<QString> name = optText(obj, "name");
    p.name = nameAr ? *nameAr : name.value_or(QString());
    p.status = FacilityStatus::parse(textOr(obj, "status", QStringLiteral("pending")));
    p.nameEn = optText(obj, "name_en");
    p.whatsapp = optText(obj, "whatsapp");
    p.about = optText(obj, "about");
    p.phone = optText(obj, "phone");
    p.city = optText(obj, "city");
    p.area = optText(obj, "area");
    p.address = optText(obj, "address");
    p.rejectionReason = optText(obj, "rejection_reason");
    p.bookingResponseMinutes = lenientInt(obj, "booking_response_minutes");
    p.freeCancelHours = lenientInt(obj, "free_cancel_hours");
    // No fallback here, unlike the flags below: an absent setting stays distinct from false.
    p.autoConfirmBookings = models::looseBool(obj, "auto_confirm_bookings");
    p.responseMinutes = lenientInt(obj, "response_minutes").value_or(10);
    p.delivers = models::looseBool(obj, "delivers").value_or(false);
    p.deliveryFee = lenientDouble(obj, "delivery_fee").value_or(0);
    p.minOrder = lenientDouble(obj, "min_order").value_or(0);
    p.is24h = models::looseBool(obj, "is_24h").value_or(false);
    p.supplyAlertDays = lenientInt(obj, "supply_alert_days").value_or(30);
    return p;
}

} // namespace zuvo
