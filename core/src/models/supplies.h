#pragma once

#include "core/src/json/json.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The facility's consumable supplies, their batches and the stock report. Each record keeps the
// map the server sent; the keys the screens show are read here, each with its rule.
namespace zuvo {

// A whole count the server sends (a quantity, a level): an integer, a number truncated toward
// zero, or a numeric text; 0 when missing or unreadable.
qint64 wholeCount(const Json& row, std::string_view key);
// Two counts added, held at the bounds of qint64: a hostile answer cannot make the sum overflow.
qint64 addedCounts(qint64 a, qint64 b);

class Supply {
public:
    // Fails with RecordError when row is no map or its `id` is no integer.
    explicit Supply(Json row);

    const Json& json() const { return row_; }
    qint64 id() const { return id_; }
    QString name() const;                // text form of `name`; "" when missing
    std::optional<QString> unit() const; // absent when missing, null or empty
    QString unitText() const;            // text form of `unit`, as a form starts from; ""
                                         // when missing
    qint64 minQty() const;               // the reorder level; wholeCount
    qint64 stock() const;                // on hand; wholeCount
    bool low() const;                    // exactly true
    std::optional<QString> note() const; // text, or absent (null and other values too)

    bool operator==(const Supply&) const = default;

private:
    Json row_;
    qint64 id_ = 0;
};

class SupplyBatch {
public:
    explicit SupplyBatch(Json row); // as Supply

    const Json& json() const { return row_; }
    qint64 id() const { return id_; }
    std::optional<QString> batchNo() const; // absent when missing, null or empty
    qint64 qty() const;
    std::optional<QDate> expiresOn() const; // when `expires_on` reads as an ISO date
    bool expired() const;                   // exactly true
    bool expiringSoon() const;              // exactly true

    bool operator==(const SupplyBatch&) const = default;

private:
    Json row_;
    qint64 id_ = 0;
};

// A batch of the report (expired or expiring).
struct ReportBatch {
    Json row;
    QString name() const;
    std::optional<QString> batchNo() const;
    qint64 qty() const;
    std::optional<QDate> expiresOn() const;
    bool operator==(const ReportBatch&) const = default;
};

// A supply at or under its reorder level.
struct LowSupply {
    Json row;
    QString name() const;
    qint64 stock() const;
    qint64 minQty() const;
    bool operator==(const LowSupply&) const = default;
};

struct SuppliesReport {
    QList<ReportBatch> expiring;
    QList<ReportBatch> expired;
    QList<LowSupply> lowStock;
    bool empty() const { return expiring.isEmpty() && expired.isEmpty() && lowStock.isEmpty(); }
    bool operator==(const SuppliesReport&) const = default;
};

// The rows under `data` (a list, or absent for none), each a map with an integer id; anything
// else fails with RecordError.
QList<Supply> suppliesOf(const Json& answer);
// As above, the rows moved out of answer into the supplies rather than copied.
QList<Supply> suppliesOf(Json&& answer);
QList<SupplyBatch> supplyBatchesOf(const Json& answer);
// `data` must be a map; each of its three lists is empty when absent and fails with RecordError
// when it is not a list of maps.
SuppliesReport suppliesReportOf(const Json& answer);
// The integer `id` under the map `data` (RecordError otherwise): what an addition answers.
qint64 newRecordId(const Json& answer);

} // namespace zuvo
