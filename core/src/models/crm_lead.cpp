/*
 * Wraps the rows of sales leads and reads the figures and import reports that go with them. A
 * CrmLead keeps its whole JSON row and checks only the map and the id when built; the other
 * getters read the row afresh on each call and supply their own fallbacks. The list functions
 * build leads by copy or by move, depending on whether the caller gives up the answer.
 */
#include "core/src/models/crm_lead.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/supplies.h"
#include "core/src/models/taken_list.h"

#include <cmath>

namespace zuvo {

namespace {

// Only a missing or null value takes the fallback; an empty text stays empty.
QString textOrMissing(const Json& row, std::string_view key, const QString& missing) {
    const Json* value = field(row, key);
    return value ? textForm(*value) : missing;
}

// A count that must be a number, truncated toward zero.
qint64 truncatedCount(const Json& value, const std::string& key) {
    if (!value.is_number())
        throw RecordError("the count of " + key + " is not a number");
    // An unsigned value above INT64_MAX is capped there, since it would not fit a qint64.
    if (value.is_number_integer())
        return value.is_number_unsigned() && value.get<quint64>() > quint64(INT64_MAX)
                   ? INT64_MAX
                   : value.get<qint64>();
    const double number = value.get<double>();
    // The bound keeps the cast below in range, and under 9.0e15 a double still holds each whole
    // number exactly. So 2.9 gives 2, -2.9 gives -2, and 1e16 fails.
    if (!std::isfinite(number) || std::fabs(number) >= 9.0e15)
        throw RecordError("the count of " + key + " is beyond a count");
    return qint64(std::trunc(number));
}

} // namespace

CrmLead::CrmLead(Json row) : row_(std::move(row)) {
    if (!row_.is_object())
        throw RecordError("a lead that is no map");
    // Throwing here means no lead is ever constructed without an integer id, so id() needs no
    // check.
    id_ = requireInt(row_, "id");
}

QString CrmLead::name() const {
    return textOf(row_, "name");
}

QString CrmLead::phone() const {
    return textOf(row_, "phone");
}

QString CrmLead::source() const {
    return textOrMissing(row_, "source", QStringLiteral("other"));
}

std::optional<QString> CrmLead::campaign() const {
    const QString text = textOf(row_, "campaign");
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString CrmLead::status() const {
    return textOrMissing(row_, "status", QStringLiteral("new"));
}

std::optional<QString> CrmLead::notes() const {
    const Json* value = field(row_, "notes");
    if (!value || !value->is_string())
        return std::nullopt;
    return toQString(value->get<std::string>());
}

qint64 CrmStats::booked() const {
    qint64 sum = 0;
    // A single count can already be INT64_MAX, where a plain + of another could overflow.
    for (const qint64 count : bookedBySource)
        sum = addedCounts(sum, count);
    return sum;
}

QList<CrmLead> crmLeadsOf(const Json& answer) {
    // The view holds pointers to rows, so each lead copies its row and does not depend on answer
    // afterwards.
    return readAll<QList<CrmLead>>(objectListView(answer, "data"),
                                   [](const Json* row) { return CrmLead(*row); });
}

QList<CrmLead> crmLeadsOf(Json&& answer) {
    return readAll<QList<CrmLead>>(takeObjectList(std::move(answer), "data"),
                                   [](Json&& row) { return CrmLead(std::move(row)); });
}

CrmStats crmStatsOf(const Json& answer) {
    const Json data = requireObject(answer, "data");
    CrmStats stats;
    stats.total = wholeCount(data, "total");
    const Json* booked = field(data, "booked_by_source");
    // Any other shape leaves the map empty, but inside a map one value that is not a number fails
    // the whole read.
    if (booked && booked->is_object())
        for (const auto& [source, count] : booked->items())
            stats.bookedBySource.insert(toQString(source), truncatedCount(count, source));
    return stats;
}

LeadImport leadImportOf(const Json& answer) {
    const Json data = requireObject(answer, "data");
    LeadImport result;
    // The test comes first because requireInt fails on a missing key, whereas a report without the
    // number should read as 0.
    if (field(data, "imported"))
        result.imported = requireInt(data, "imported");
    if (const Json* skipped = field(data, "skipped"); skipped && skipped->is_array())
        for (const Json& row : *skipped)
            result.skipped.append(textForm(row));
    return result;
}

} // namespace zuvo
