#pragma once

#include "core/src/json/json.h"
#include "core/src/models/access.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The staff answer of a facility (members, the roles that may be given, shifts, doctors, the
// permission catalogue and each role's defaults), read leniently.
namespace zuvo {

struct StaffMember {
    std::optional<qint64> id; // lenient; without it the member cannot be changed
    QString name;             // "" when absent
    QString email;
    StaffRole role;          // `role`; none when absent
    bool active = false;     // exactly JSON true: an absent flag reads as stopped
    bool invited = false;    // exactly JSON true
    QStringList permissions; // each entry's text form, in order; none when not a list
    QString biometricCode;   // the text form; "" when absent
    std::optional<qint64> shiftId;
    std::optional<qint64> doctorId;
    std::optional<QString> salary; // the text form when present
    bool operator==(const StaffMember&) const = default;
};

struct StaffShiftOption {
    qint64 id = 0;
    QString name;
    QString startsAt; // as sent
    QString endsAt;
    bool operator==(const StaffShiftOption&) const = default;
};

struct StaffDoctorOption {
    qint64 id = 0;
    QString name;
    bool operator==(const StaffDoctorOption&) const = default;
};

struct PermissionEntry {
    QString key;
    QString label; // the key when absent
    QString group; // "عام" when absent
    bool operator==(const PermissionEntry&) const = default;
};

struct StaffAnswer {
    QList<StaffMember> members; // the maps of `data`; a missing list reads as none
    // `roles` as roles, in order; absent when the answer has no `roles` (not when it is empty).
    std::optional<QList<StaffRole>> roles;
    QList<StaffShiftOption> shifts;   // entries without a whole-number id are left out
    QList<StaffDoctorOption> doctors; // the same
    QList<PermissionEntry> catalog;
    // `role_defaults` in the answer's order: the role's wire text and its permission keys.
    QList<QPair<QString, QStringList>> defaults;
    bool operator==(const StaffAnswer&) const = default;

    // The roles offered, none when `roles` is absent or empty.
    QList<StaffRole> offeredRoles() const { return roles.value_or(QList<StaffRole>{}); }
    // The role's default permission keys, each once, in order; none without an entry.
    QStringList defaultsFor(const StaffRole& role) const;
    // The name of the shift with this id; "" when the answer does not hold it.
    QString shiftName(qint64 id) const;

    // Fails with RecordError when `data` is there and not a list of maps.
    static StaffAnswer fromJson(const Json& answer);
};

} // namespace zuvo
