#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/supplies.h"

#include <QCoro/QCoroTask>

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

// A new supply: the unit and the note go only when not empty, the reorder level only when given.
struct NewSupply {
    QString name;
    QString unit;
    std::optional<qint64> minQty;
    QString note;
};

// A supply's new values: all four keys always go, an absent unit or note as null.
struct SupplyChanges {
    QString name;
    std::optional<QString> unit;
    qint64 minQty = 0;
    std::optional<QString> note;
};

// A batch received: the number goes only when not empty, the expiry and the cost when given.
struct ReceivedBatch {
    QString batchNo;
    qint64 qty = 0;
    std::optional<QDate> expiresOn;
    std::optional<double> cost;
};

// The consumable supplies of one facility: the list, its batches, use and write-off, and the
// report of expired, expiring and low-stock items. The server keeps every figure.
class SuppliesRepository {
public:
    SuppliesRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // Read off the UI thread: the list can be long. With first, a long answer's first supplies
    // go to it while the rest arrives (ApiClient's ListHead); the supplies returned, or the
    // failure, are those of the whole answer.
    QCoro::Task<QList<Supply>> list(std::function<void(QList<Supply>)> first = {}) const;
    // The new supply's id.
    QCoro::Task<qint64> add(NewSupply supply) const;
    QCoro::Task<> update(qint64 supplyId, SupplyChanges changes) const;
    QCoro::Task<Json> deleteSupply(qint64 supplyId) const;
    QCoro::Task<QList<SupplyBatch>> batches(qint64 supplyId) const;
    QCoro::Task<> receive(qint64 supplyId, ReceivedBatch batch) const;
    // The note goes only when not empty.
    QCoro::Task<Json> consume(qint64 supplyId, qint64 qty, QString note) const;
    QCoro::Task<Json> writeOff(qint64 supplyId, qint64 batchId, qint64 qty, QString note) const;
    QCoro::Task<SuppliesReport> report() const;

    // A day as the server takes it: yyyy-MM-dd from its calendar parts, zero-padded.
    static QString dayText(const QDate& day);

private:
    QString supplyPath(qint64 supplyId) const;

    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
