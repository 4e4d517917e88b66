#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/staff_records.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

namespace zuvo {

// A new staff member. The optional values are sent only when given; the biometric code only when
// it is not empty.
struct NewStaffMember {
    QString email;
    QString role;
    std::optional<QString> name;
    std::optional<QString> password;
    std::optional<QString> phone;
    QStringList permissions;
    QString biometricCode;
    std::optional<qint64> shiftId;
    std::optional<double> salary;
    std::optional<qint64> doctorId;
};

// An id that a change may also clear: absent sends nothing, a given empty value sends null.
using ClearableId = std::optional<std::optional<qint64>>;

// Changes to a staff member: only the given values are sent. The shift and the doctor link are
// cleared by giving them as an empty value (sent as null).
struct StaffChanges {
    std::optional<QString> role;
    std::optional<bool> active;
    std::optional<QStringList> permissions;
    std::optional<QString> biometricCode;
    ClearableId shiftId;
    std::optional<double> salary;
    ClearableId doctorId;
};

// The office's staff and its summary report for one facility.
class FacilityOfficeRepository {
public:
    FacilityOfficeRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // Members, roles, shifts, doctors, permission catalogue, role defaults; read off the UI
    // thread, as a facility's staff may run to thousands.
    QCoro::Task<StaffAnswer> staff() const;
    QCoro::Task<Json> addStaff(NewStaffMember member) const;
    QCoro::Task<Json> updateStaff(qint64 memberId, StaffChanges changes) const;
    // from and to go as the caller wrote them; the object under data.
    QCoro::Task<Json> report(QString from, QString to) const;

private:
    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
