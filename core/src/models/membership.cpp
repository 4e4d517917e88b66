#include "core/src/models/membership.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

Membership Membership::fromJson(const Json& obj) {
    Membership m;
    m.providerId = requireInt(obj, "provider_id");
    m.providerName = textOr(obj, "provider_name");
    m.providerType = FacilityType::parse(optText(obj, "provider_type"));
    m.role = textOr(obj, "role", QStringLiteral("owner"));
    return m;
}

} // namespace zuvo
