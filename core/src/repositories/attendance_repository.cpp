/*
 * Turns each attendance call into one request under a base path fixed at construction, and picks
 * the reading of the answer by its shape. Most answers go through the office_answers helpers,
 * which receive the shared client together with the request; the summary and the log of a period
 * go through getRead with a reader function. Those readers capture nothing, so they never reach
 * back into the repository. No method here is a coroutine: path, query and body are complete
 * before the task is returned.
 */
#include "core/src/repositories/attendance_repository.h"

#include "core/src/api/form_data.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/taken_list.h"
#include "core/src/repositories/office_answers.h"

namespace zuvo {

using office_answers::objectFrom;
using office_answers::rowsFrom;
using office_answers::rowsRead;
using office_answers::wholeFrom;
using namespace Qt::Literals::StringLiterals;

namespace {

QString number(qint64 id) {
    return QString::number(id);
}

// Both keys are set even when a date is empty, unlike the unmatched flag, which logsQuery adds
// only on request.
Json period(const QString& from, const QString& to) {
    Json query = Json::object();
    query["from"] = toStd(from);
    query["to"] = toStd(to);
    return query;
}

// Shared by logs() and logRecords(), so the two ask for the same punches. Without the flag the key
// is absent, not 0.
Json logsQuery(const QString& from, const QString& to, bool unmatchedOnly) {
    Json query = period(from, to);
    if (unmatchedOnly)
        query["unmatched"] = 1;
    return query;
}

} // namespace

// For facility 7 base_ becomes /provider/7/attendance, and each method appends its own tail.
AttendanceRepository::AttendanceRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(u"/provider/"_s + number(facilityId) + u"/attendance"_s) {}

QCoro::Task<Json> AttendanceRepository::checkIn() const {
    return wholeFrom(api_, api_->post(base_ + u"/check-in"_s, Json::object()));
}

QCoro::Task<Json> AttendanceRepository::checkOut() const {
    return wholeFrom(api_, api_->post(base_ + u"/check-out"_s, Json::object()));
}

QCoro::Task<Json> AttendanceRepository::summary(QString from, QString to) const {
    // A month of a large staff runs to thousands of daily rows: decoded off the UI thread.
    return api_->getRead<Json>(base_ + u"/summary"_s, period(from, to), [](Json answer) {
        return requireObject(std::move(answer), "data");
    });
}

// Both key paths start at the root of the answer: data.employees supplies the rows for first,
// data.daily names the list that is parsed in slices.
QCoro::Task<AttendanceSummary>
AttendanceRepository::summaryRecord(QString from, QString to,
                                    std::function<void(AttendanceSummary)> first) const {
    // The employees come first and are few; the daily rows, thousands, are parsed in slices.
    return api_->getRead<AttendanceSummary>(
        base_ + u"/summary"_s, period(from, to),
        [](Json answer) {
            // Takes data out exactly as summary() does before reading the records, so a data of
            // the wrong shape fails the same way in both.
            return AttendanceSummary::fromJson(requireObject(std::move(answer), "data"));
        },
        firstRows(std::move(first), {"data", "employees"}), {"data", "daily"});
}

QCoro::Task<std::vector<Json>> AttendanceRepository::logs(QString from, QString to,
                                                          bool unmatchedOnly) const {
    // A period's log runs to thousands of punches: decoded and read off the UI thread.
    return api_->getRead<std::vector<Json>>(
        base_ + u"/logs"_s, logsQuery(from, to, unmatchedOnly),
        [](Json answer) { return takeObjectList(std::move(answer), "data"); });
}

QCoro::Task<QList<Punch>>
AttendanceRepository::logRecords(QString from, QString to, bool unmatchedOnly,
                                 std::function<void(QList<Punch>)> first) const {
    // The punches lie directly under data, and firstRows is called without a key path, whereas
    // summaryRecord has to name the list inside data.
    return api_->getRead<QList<Punch>>(
        base_ + u"/logs"_s, logsQuery(from, to, unmatchedOnly),
        [](Json answer) { return punchesOf(takeObjectList(std::move(answer), "data")); },
        firstRows(std::move(first)));
}

// The path names the punch and the body names the member: punch 12 and member 5 give PATCH
// .../punches/12 with member_id 5 and bind_biometric true.
QCoro::Task<Json> AttendanceRepository::bindPunch(qint64 punchId, qint64 memberId) const {
    Json body = Json::object();
    body["member_id"] = memberId;
    body["bind_biometric"] = true;
    return wholeFrom(api_, api_->patch(base_ + u"/punches/"_s + number(punchId), std::move(body)));
}

QCoro::Task<Json> AttendanceRepository::deletePunch(qint64 punchId) const {
    return wholeFrom(api_, api_->del(base_ + u"/punches/"_s + number(punchId)));
}

// std::nullopt means that the request has no query, where payrollPreview passes an object with the
// month.
QCoro::Task<std::vector<Json>> AttendanceRepository::devices() const {
    return rowsRead(api_, base_ + u"/devices"_s, std::nullopt);
}

QCoro::Task<Json> AttendanceRepository::saveDevice(NewPunchDevice device) const {
    Json body = Json::object();
    body["name"] = toStd(device.name);
    body["vendor"] = "zkteco";
    // isEmpty looks at the length alone, so a text of one space still counts as given and is sent.
    if (!device.serialNumber.isEmpty())
        body["serial_number"] = toStd(device.serialNumber);
    if (!device.ipAddress.isEmpty())
        body["ip_address"] = toStd(device.ipAddress);
    return wholeFrom(api_, api_->post(base_ + u"/devices"_s, std::move(body)));
}

QCoro::Task<Json> AttendanceRepository::deleteDevice(qint64 deviceId) const {
    return wholeFrom(api_, api_->del(base_ + u"/devices/"_s + number(deviceId)));
}

QCoro::Task<std::vector<Json>> AttendanceRepository::shifts() const {
    return rowsRead(api_, base_ + u"/shifts"_s, std::nullopt);
}

// The answer to this POST is a list, hence rowsFrom where saveDevice uses wholeFrom. A caller can
// replace its shifts with the result without a second request.
QCoro::Task<std::vector<Json>> AttendanceRepository::saveShift(NewWorkShift shift) const {
    Json body = Json::object();
    body["name"] = toStd(shift.name);
    body["starts_at"] = toStd(shift.startsAt);
    body["ends_at"] = toStd(shift.endsAt);
    body["grace_minutes"] = shift.graceMinutes;
    // Fixed here, while grace_minutes follows the caller: a shift saved with graceMinutes 15 goes
    // out with 15 and 10.
    body["early_leave_grace_minutes"] = 10;
    return rowsFrom(api_, api_->post(base_ + u"/shifts"_s, std::move(body)));
}

QCoro::Task<Json> AttendanceRepository::deleteShift(qint64 shiftId) const {
    return wholeFrom(api_, api_->del(base_ + u"/shifts/"_s + number(shiftId)));
}

QCoro::Task<Json> AttendanceRepository::importCsv(UploadFile file) const {
    FormData form;
    form.addFile(u"file"_s, std::move(file));
    return objectFrom(api_, api_->post(base_ + u"/import"_s, std::move(form)));
}

QCoro::Task<std::vector<Json>> AttendanceRepository::payrollPreview(QString month) const {
    Json query = Json::object();
    query["month"] = toStd(month);
    return rowsRead(api_, base_ + u"/payroll-preview"_s, std::move(query));
}

} // namespace zuvo
