#pragma once

#include "core/src/json/json.h"
#include "core/src/models/facility_type.h"

#include <QtCore/QString>

namespace zuvo {

// The user's place in one facility.
struct Membership {
    qint64 providerId = 0;
    QString providerName;
    FacilityType providerType;
    QString role = QStringLiteral("owner");

    static Membership fromJson(const Json& obj);

    bool operator==(const Membership&) const = default;
};

} // namespace zuvo
