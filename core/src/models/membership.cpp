/*
 * Reads the user's membership of one facility and answers questions about its state. The
 * facility's status drives isPending, isActive, isBlocked and isIncomplete, whereas usable looks
 * only at the invitation and the member's own switch, so a membership can be usable in a blocked
 * facility.
 */
#include "core/src/models/membership.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

bool Membership::isPending() const {
    return providerStatus == FacilityStatus::pending;
}

bool Membership::isActive() const {
    return providerStatus == FacilityStatus::active;
}

bool Membership::isBlocked() const {
    return providerStatus == FacilityStatus::rejected ||
           providerStatus == FacilityStatus::suspended;
}

bool Membership::isIncomplete() const {
    return providerStatus == FacilityStatus::incomplete;
}

QString Membership::roleLabel() const {
    return role.label();
}

bool Membership::usable() const {
    return !invited && memberActive;
}

Membership Membership::fromJson(const Json& value) {
    Membership m;
    // The one key that must read: without an integer here the whole record fails.
    m.providerId = requireInt(value, "provider_id");
    m.providerName = textOr(value, "provider_name", QString());
    m.providerType = FacilityType::parse(optText(value, "provider_type"));
    m.providerStatus =
        FacilityStatus::parse(textOr(value, "provider_status", QStringLiteral("pending")));
    m.role = StaffRole::parse(textOr(value, "role", QString()));
    m.memberId = lenientInt(value, "member_id");
    m.invited = isExactlyTrue(value, "invited");
    // Missing flags favour access: without is_active the member is active, and without invited
    // there is no open invitation.
    m.memberActive = !isExactlyFalse(value, "is_active");
    m.permissions = models::strings(value, "permissions");
    m.biometricCode = optText(value, "biometric_code");
    m.shiftId = lenientInt(value, "shift_id");
    return m;
}

} // namespace zuvo
