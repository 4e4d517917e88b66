#pragma once

#include "core/src/api/api_client.h"
#include "core/src/api/upload_file.h"
#include "core/src/json/json.h"
#include "core/src/models/attendance_records.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

namespace zuvo {

// A punch device to register; the serial number and the address go only when not empty.
struct NewPunchDevice {
    QString name;
    QString serialNumber;
    QString ipAddress;
};

// A work shift to add; the times go as the caller wrote them.
struct NewWorkShift {
    QString name;
    QString startsAt;
    QString endsAt;
    qint64 graceMinutes = 0;
};

// The attendance area of one facility: the member's own punches, the summary and the punch log
// of a period, the punch devices, the shifts, the punch-file import and the payroll hints. The
// server matches punches and computes every figure; dates go as the caller formats them.
//
// Readings: object (the map under data), rows (the maps under data, none when absent), whole
// (the answer). A data of the wrong shape fails with RecordError, not an ApiException.
class AttendanceRepository {
public:
    AttendanceRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // Both send an empty object as the body; whole.
    QCoro::Task<Json> checkIn() const;
    QCoro::Task<Json> checkOut() const;
    // Object: employees and daily rows.
    QCoro::Task<Json> summary(QString from, QString to) const;
    // The summary as records: requested as summary(), decoded and read off the UI thread. With
    // first, a long answer's first employees go to it while the rest arrives (ApiClient's
    // ListHead); the summary returned, or the failure, is that of the whole answer.
    QCoro::Task<AttendanceSummary>
    summaryRecord(QString from, QString to,
                  std::function<void(AttendanceSummary)> first = {}) const;
    // Rows, read off the UI thread; unmatched=1 only when unmatchedOnly is set.
    QCoro::Task<std::vector<Json>> logs(QString from, QString to, bool unmatchedOnly) const;
    // The same punches as records, read off the UI thread in the same step as the decoding;
    // first, as for summaryRecord, gets a long log's first punches.
    QCoro::Task<QList<Punch>> logRecords(QString from, QString to, bool unmatchedOnly,
                                         std::function<void(QList<Punch>)> first = {}) const;
    // Binds the punch to the member and stores its code on the member; whole.
    QCoro::Task<Json> bindPunch(qint64 punchId, qint64 memberId) const;
    QCoro::Task<Json> deletePunch(qint64 punchId) const;
    QCoro::Task<std::vector<Json>> devices() const;
    // Always the vendor "zkteco"; whole (its sync_token and adms_url at the top level).
    QCoro::Task<Json> saveDevice(NewPunchDevice device) const;
    QCoro::Task<Json> deleteDevice(qint64 deviceId) const;
    QCoro::Task<std::vector<Json>> shifts() const;
    // Always an early-leave grace of 10 minutes; rows (the updated shifts).
    QCoro::Task<std::vector<Json>> saveShift(NewWorkShift shift) const;
    QCoro::Task<Json> deleteShift(qint64 shiftId) const;
    // One multipart part "file", sent as picked; object (the counts). A media type that is not
    // one fails with FormatError before anything is sent.
    QCoro::Task<Json> importCsv(UploadFile file) const;
    // Rows, one per member, for a month written as the caller does ("2025-03").
    QCoro::Task<std::vector<Json>> payrollPreview(QString month) const;

private:
    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
