#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The delivery zones and the data sets of the export and import screen, read leniently.
namespace zuvo {

// One delivery zone of the facility.
struct DeliveryZone {
    std::optional<qint64> id;       // lenient; without it the zone cannot be changed
    QString city;                   // the governorate, text form of `city`
    std::optional<QString> area;    // one city of it; absent (or null): the whole governorate
    double fee = 0;                 // looseNumber of `fee`
    QString feeText;                // `fee` in its text form, for the edit's prefill
    double minOrder = 0;            // looseNumber of `min_order`
    QString minOrderText;           // likewise
    std::optional<QString> minutes; // `minutes` as sent, by its text form; absent or null: none
    bool active = false;            // exactly true
    bool operator==(const DeliveryZone&) const = default;
};
// The rows under data in the server's order (dataRows' rule).
QList<DeliveryZone> deliveryZonesOf(const Json& answer);

// A column of a data set: its header and whether it must be filled.
struct DataColumn {
    QString header;
    bool required = false; // exactly true
    bool operator==(const DataColumn&) const = default;
};

// A data set that the facility can export and perhaps import.
struct DataSet {
    QString key;               // text form of `key`, used in the paths
    QString label;             // text form of `label`
    QList<DataColumn> columns; // the maps of `columns`; other entries are skipped
    bool canImport = false;    // `import` exactly true
    bool dated = false;        // `dated` exactly true
    bool operator==(const DataSet&) const = default;
};
// `data` must be a list of maps (RecordError otherwise, absent included).
QList<DataSet> dataSetsOf(const Json& answer);

// One refused line of an import.
struct ImportError {
    QString line;    // text form of `line`
    QString message; // text form of `message`
    bool operator==(const ImportError&) const = default;
};

// What a dry run would do, or what the import did.
struct ImportReview {
    qint64 rows = 0;
    qint64 created = 0;
    qint64 updated = 0;
    qint64 skipped = 0;
    QList<ImportError> errors; // the maps of `errors`, in the server's order
    // The lines that would be saved.
    qint64 saved() const;
    bool operator==(const ImportReview&) const = default;
};
// `data` must be a map (RecordError otherwise); each count is a wholeCount.
ImportReview importReviewOf(const Json& answer);

} // namespace zuvo
