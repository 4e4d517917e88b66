#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// The sales leads of a facility: people who called in from an advertisement.
namespace zuvo {

class CrmLead {
public:
    // Fails with RecordError when row is no map or its `id` is no integer.
    explicit CrmLead(Json row);

    const Json& json() const { return row_; }
    qint64 id() const { return id_; }
    QString name() const;                    // text form of `name`; "" when missing
    QString phone() const;                   // likewise
    QString source() const;                  // "other" when missing or null
    std::optional<QString> campaign() const; // absent when missing, null or empty
    QString status() const;                  // "new" when missing or null
    std::optional<QString> notes() const;    // a text, or absent (other values too)

    bool operator==(const CrmLead&) const = default;

private:
    Json row_;
    qint64 id_ = 0;
};

struct CrmStats {
    qint64 total = 0;                     // `total`, 0 when absent
    QMap<QString, qint64> bookedBySource; // each count truncated to an integer
    qint64 booked() const;                // the sum of the counts
    bool operator==(const CrmStats&) const = default;
};

// What an import of a lead file reports: the rows added and, as texts, those left out.
struct LeadImport {
    qint64 imported = 0;
    QStringList skipped;
    bool operator==(const LeadImport&) const = default;
};

// The rows under `data` (a list, or absent for none), each a map with an integer id; anything
// else fails with RecordError.
QList<CrmLead> crmLeadsOf(const Json& answer);
// As above, the rows moved out of answer into the leads rather than copied.
QList<CrmLead> crmLeadsOf(Json&& answer);
// `data` must be a map. `booked_by_source`: a map whose values must be numbers (RecordError
// otherwise); any other value reads as no counts.
CrmStats crmStatsOf(const Json& answer);
// `data` must be a map; `imported` an integer when present, `skipped` the text forms of a list.
LeadImport leadImportOf(const Json& answer);

} // namespace zuvo
