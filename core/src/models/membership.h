#pragma once

#include "core/src/models/access.h"
#include "core/src/models/facility_status.h"
#include "core/src/models/facility_type.h"
#include "core/src/models/model_readers.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zuvo {

// The user's place in one facility. Who may do what is asked of access.h.
struct Membership {
    qint64 providerId = 0;
    QString providerName;
    FacilityType providerType = FacilityType::pharmacy;
    // The facility's status on the platform.
    FacilityStatus providerStatus = FacilityStatus::pending;
    // None when the server named no role, which grants no owner rights.
    StaffRole role;
    std::optional<qint64> memberId;
    bool invited = false;     // an invitation not answered yet
    bool memberActive = true; // false when the member's own account is switched off
    QStringList permissions;
    std::optional<QString> biometricCode;
    std::optional<qint64> shiftId;

    bool isPending() const;
    // The facility's status, not memberActive.
    bool isActive() const;
    bool isBlocked() const;
    bool isIncomplete() const;
    // The Arabic label of the role; any other role shows its own text.
    QString roleLabel() const;
    // Neither an open invitation nor a switched-off member.
    bool usable() const;

    static Membership fromJson(const Json& value);

    bool operator==(const Membership&) const = default;
};

} // namespace zuvo
