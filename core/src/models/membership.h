#pragma once

#include "core/src/models/facility_type.h"
#include "core/src/models/model_readers.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zuvo {

// The user's place in one facility, with the rights tests the screens use.
struct Membership {
    qint64 providerId = 0;
    QString providerName;
    FacilityType providerType = FacilityType::pharmacy;
    // pending, active, incomplete, rejected or suspended: the facility's status on the platform.
    QString providerStatus = QStringLiteral("pending");
    // owner, manager, doctor, receptionist, pharmacist, cashier, technician, delivery or another
    // text; empty when the server named none, which grants no owner rights.
    QString role;
    std::optional<qint64> memberId;
    bool invited = false;     // an invitation not answered yet
    bool memberActive = true; // false when the member's own account is switched off
    QStringList permissions;
    std::optional<QString> biometricCode;
    std::optional<qint64> shiftId;

    bool isOwner() const;
    bool canManage() const;
    // The owner passes every permission test.
    bool can(const QString& permission) const;
    bool canAny(const QStringList& permissions) const;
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
