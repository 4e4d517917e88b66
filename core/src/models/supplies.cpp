/*
 * Wraps the JSON rows of supplies, batches and the stock report in thin records. The getters read
 * the kept row on each call, so their rules for missing or odd values apply at reading time, not
 * at construction. The exception is the id of Supply and SupplyBatch, which is checked and stored
 * by the constructor. The free functions at the end take an answer apart and build the lists of
 * records.
 */
#include "core/src/models/supplies.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/taken_list.h"

#include <cmath>
#include <limits>

namespace zuvo {

namespace {

// Folds missing, null and empty text into one absent result, so callers have a single case to
// test.
std::optional<QString> filledText(const Json& row, std::string_view key) {
    const Json* value = field(row, key);
    if (!value)
        return std::nullopt;
    QString text = textForm(*value);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Keeps the date as the parsed value carries it and drops the time of day; no time zone conversion
// is made here.
std::optional<QDate> isoDay(const Json& row, std::string_view key) {
    const std::optional<QDateTime> when = lenientDate(row, key);
    if (!when)
        return std::nullopt;
    return when->date();
}

// Tests for a map first, so that a row of another type fails with this message before requireInt
// looks for a key.
qint64 requiredId(const Json& row) {
    if (!row.is_object())
        throw RecordError("a supplies record that is no map");
    return requireInt(row, "id");
}

// The braces in T{...} serve both kinds of record: the explicit constructors of Supply and
// SupplyBatch, and the plain structs of the report. Each row is moved into its record.
template <class T> QList<T> listOf(std::vector<Json>&& rows) {
    return readAll<QList<T>>(std::move(rows), [](Json&& row) { return T{std::move(row)}; });
}

// Copies each row out of its pointer, so the records do not depend on the answer afterwards.
template <class T> QList<T> listOf(const std::vector<const Json*>& rows) {
    return readAll<QList<T>>(rows, [](const Json* row) { return T{*row}; });
}

} // namespace

qint64 wholeCount(const Json& row, std::string_view key) {
    const Json* value = field(row, key);
    if (!value)
        return 0;
    // Integers are tried first so that they do not pass through a double, which cannot hold every
    // whole number beyond 2^53.
    if (const std::optional<qint64> whole = lenientInt(*value))
        return *whole;
    const std::optional<double> number = lenientDouble(*value);
    // Beyond what a count can be, a number reads as none.
    if (!number || !std::isfinite(*number) || std::fabs(*number) >= 9.0e15)
        return 0;
    // Converting NaN, infinity or a value outside qint64's range would be undefined, so the test
    // above must come before this cast. Here 12.7 gives 12 and -3.9 gives -3.
    return qint64(std::trunc(*number));
}

qint64 addedCounts(qint64 a, qint64 b) {
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which bound was passed: the maximum plus 1 stays at the maximum.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// The id is read from row_, not from the parameter, which has been moved from by then. This relies
// on row_ being declared before id_ in the class, since members are initialised in declaration
// order.
Supply::Supply(Json row) : row_(std::move(row)), id_(requiredId(row_)) {}

QString Supply::name() const {
    return textOf(row_, "name");
}

std::optional<QString> Supply::unit() const {
    return filledText(row_, "unit");
}

QString Supply::unitText() const {
    return textOf(row_, "unit");
}

qint64 Supply::minQty() const {
    return wholeCount(row_, "min_qty");
}

qint64 Supply::stock() const {
    return wholeCount(row_, "stock");
}

bool Supply::low() const {
    return isExactlyTrue(row_, "low");
}

// Unlike unit(), this converts nothing and keeps empty text: a note of 5 reads as absent, a note
// of "" as present.
std::optional<QString> Supply::note() const {
    const Json* value = field(row_, "note");
    if (!value || !value->is_string())
        return std::nullopt;
    return toQString(value->get<std::string>());
}

// Depends on the same member order as Supply: row_ must be filled before id_ is read from it.
SupplyBatch::SupplyBatch(Json row) : row_(std::move(row)), id_(requiredId(row_)) {}

std::optional<QString> SupplyBatch::batchNo() const {
    return filledText(row_, "batch_no");
}

qint64 SupplyBatch::qty() const {
    return wholeCount(row_, "qty");
}

std::optional<QDate> SupplyBatch::expiresOn() const {
    return isoDay(row_, "expires_on");
}

bool SupplyBatch::expired() const {
    return isExactlyTrue(row_, "expired");
}

bool SupplyBatch::expiringSoon() const {
    return isExactlyTrue(row_, "expiring_soon");
}

QString ReportBatch::name() const {
    return textOf(row, "name");
}

std::optional<QString> ReportBatch::batchNo() const {
    return filledText(row, "batch_no");
}

qint64 ReportBatch::qty() const {
    return wholeCount(row, "qty");
}

std::optional<QDate> ReportBatch::expiresOn() const {
    return isoDay(row, "expires_on");
}

QString LowSupply::name() const {
    return textOf(row, "name");
}

qint64 LowSupply::stock() const {
    return wholeCount(row, "stock");
}

qint64 LowSupply::minQty() const {
    return wholeCount(row, "min_qty");
}

// The view's pointers lead into answer, which outlives this call, and each row is copied once,
// straight into its Supply.
QList<Supply> suppliesOf(const Json& answer) {
    return listOf<Supply>(objectListView(answer, "data"));
}

// The rows are moved out, so the caller must not read them from answer afterwards.
QList<Supply> suppliesOf(Json&& answer) {
    return listOf<Supply>(takeObjectList(std::move(answer), "data"));
}

QList<SupplyBatch> supplyBatchesOf(const Json& answer) {
    return listOf<SupplyBatch>(objectList(answer, "data"));
}

SuppliesReport suppliesReportOf(const Json& answer) {
    const Json data = requireObject(answer, "data");
    SuppliesReport report;
    // These rows need to be maps but carry no id requirement, because the report structs have no
    // checking constructor.
    report.expiring = listOf<ReportBatch>(objectList(data, "expiring"));
    report.expired = listOf<ReportBatch>(objectList(data, "expired"));
    report.lowStock = listOf<LowSupply>(objectList(data, "low_stock"));
    return report;
}

// Both steps are required reads, so a caller gets either an integer id or an error, not a
// placeholder.
qint64 newRecordId(const Json& answer) {
    return requireInt(requireObject(answer, "data"), "id");
}

} // namespace zuvo
