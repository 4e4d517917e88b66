#include "core/src/models/membership.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

bool Membership::isOwner() const {
    return role == u"owner";
}

bool Membership::canManage() const {
    return isOwner() || role == u"manager";
}

bool Membership::can(const QString& permission) const {
    return isOwner() || permissions.contains(permission);
}

bool Membership::canAny(const QStringList& names) const {
    if (isOwner())
        return true;
    for (const QString& name : names)
        if (permissions.contains(name))
            return true;
    return false;
}

bool Membership::isPending() const {
    return providerStatus == u"pending";
}

bool Membership::isActive() const {
    return providerStatus == u"active";
}

bool Membership::isBlocked() const {
    return providerStatus == u"rejected" || providerStatus == u"suspended";
}

bool Membership::isIncomplete() const {
    return providerStatus == u"incomplete";
}

QString Membership::roleLabel() const {
    struct Label {
        const char16_t* role;
        const char16_t* label;
    };
    static constexpr Label labels[] = {
        {u"owner", u"مالك"},           {u"manager", u"مدير"},     {u"doctor", u"طبيب"},
        {u"receptionist", u"استقبال"}, {u"pharmacist", u"صيدلي"}, {u"cashier", u"كاشير"},
        {u"technician", u"فني"},       {u"delivery", u"مندوب"},
    };
    for (const Label& entry : labels)
        if (role == QStringView(entry.role))
            return QString::fromUtf16(entry.label);
    return role;
}

bool Membership::usable() const {
    return !invited && memberActive;
}

Membership Membership::fromJson(const Json& value) {
    Membership m;
    m.providerId = requireInt(value, "provider_id");
    m.providerName = textOr(value, "provider_name", QString());
    m.providerType = FacilityType::parse(optText(value, "provider_type"));
    m.providerStatus = textOr(value, "provider_status", QStringLiteral("pending"));
    m.role = textOr(value, "role", QString());
    m.memberId = lenientInt(value, "member_id");
    m.invited = isExactlyTrue(value, "invited");
    m.memberActive = !isExactlyFalse(value, "is_active");
    m.permissions = models::strings(value, "permissions");
    m.biometricCode = optText(value, "biometric_code");
    m.shiftId = lenientInt(value, "shift_id");
    return m;
}

} // namespace zuvo
