/*
 * Reads a facility's staff, sends additions and changes to it, and fetches the summary report.
 * Staff answers are read into a typed value, the report is reduced to its object, and changes
 * return the answer whole. Bodies are assembled before the request is handed to a coroutine that
 * awaits it. Adding and changing treat missing values differently, so the two bodies are built
 * separately.
 */
#include "core/src/repositories/facility_office_repository.h"

#include "core/src/json/record_reader.h"
#include "core/src/repositories/office_answers.h"

namespace zuvo {

using office_answers::objectFrom;
using office_answers::rowsFrom;
using office_answers::wholeFrom;

namespace {

// No texts give an empty array, not null, so an empty permission list can be told from one that
// was not sent.
Json textList(const QStringList& texts) {
    Json list = Json::array();
    for (const QString& text : texts)
        list.push_back(toStd(text));
    return list;
}

// Called only once the outer value is known to be given; what is left to decide is a number or
// null.
Json idOrNull(const std::optional<qint64>& id) {
    return id ? Json(*id) : Json(nullptr);
}

// Holds the client until the read ends.
QCoro::Task<StaffAnswer> staffFrom(std::shared_ptr<ApiClient> api, QString path) {
    co_return co_await api->getRead<StaffAnswer>(
        std::move(path), std::nullopt, [](Json answer) { return StaffAnswer::fromJson(answer); });
}

} // namespace

FacilityOfficeRepository::FacilityOfficeRepository(std::shared_ptr<ApiClient> api,
                                                   qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId)) {}

QCoro::Task<StaffAnswer> FacilityOfficeRepository::staff() const {
    return staffFrom(api_, base_ + QStringLiteral("/staff"));
}

QCoro::Task<Json> FacilityOfficeRepository::addStaff(NewStaffMember member) const {
    Json body = Json::object();
    body["email"] = toStd(member.email);
    body["role"] = toStd(member.role);
    if (member.name)
        body["name"] = toStd(*member.name);
    if (member.password)
        body["password"] = toStd(*member.password);
    if (member.phone)
        body["phone"] = toStd(*member.phone);
    // Permissions go on every addition, even as []; the optional values around them leave their
    // key out when absent.
    body["permissions"] = textList(member.permissions);
    if (!member.biometricCode.isEmpty())
        body["biometric_code"] = toStd(member.biometricCode);
    if (member.shiftId)
        body["shift_id"] = *member.shiftId;
    if (member.salary)
        body["salary"] = *member.salary;
    if (member.doctorId)
        body["doctor_id"] = *member.doctorId;
    return wholeFrom(api_, api_->post(base_ + QStringLiteral("/staff"), std::move(body)));
}

QCoro::Task<Json> FacilityOfficeRepository::updateStaff(qint64 memberId,
                                                        StaffChanges changes) const {
    Json body = Json::object();
    if (changes.role)
        body["role"] = toStd(*changes.role);
    if (changes.active)
        body["is_active"] = *changes.active;
    if (changes.permissions)
        body["permissions"] = textList(*changes.permissions);
    // Presence alone decides here, so an empty code is sent as "", whereas addStaff leaves an
    // empty code out.
    if (changes.biometricCode)
        body["biometric_code"] = toStd(*changes.biometricCode);
    // The outer optional says whether to send the key, the inner one what to send: unset sends
    // nothing, a given empty value sends null, and a given 4 sends 4. Testing only the inner value
    // would lose the way to clear the shift.
    if (changes.shiftId)
        body["shift_id"] = idOrNull(*changes.shiftId);
    if (changes.salary)
        body["salary"] = *changes.salary;
    // The doctor link has the same three states as the shift.
    if (changes.doctorId)
        body["doctor_id"] = idOrNull(*changes.doctorId);
    return wholeFrom(api_,
                     api_->patch(base_ + QStringLiteral("/staff/") + QString::number(memberId),
                                 std::move(body)));
}

QCoro::Task<Json> FacilityOfficeRepository::report(QString from, QString to) const {
    // The dates are not parsed or compared; both keys go even when a text is empty.
    Json query = Json::object();
    query["from"] = toStd(from);
    query["to"] = toStd(to);
    return objectFrom(api_,
                      api_->get(base_ + QStringLiteral("/reports/summary"), std::move(query)));
}

} // namespace zuvo
