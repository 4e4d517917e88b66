/*
 * Reads companies and referrers out of their answers. Both listFrom functions go through rowsOf,
 * which hands each row under data to the fromJson of its type; percentages and counts stay text,
 * while balance and total become numbers through amountOf.
 */
#include "core/src/models/lab_company.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

std::optional<QString> textIfPresent(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value)
        return std::nullopt;
    return textForm(*value);
}

// Row needs a static fromJson. A malformed list raises RecordError in objectList, before any row
// is read.
template <class Row> std::vector<Row> rowsOf(const Json& answer) {
    return readAll<std::vector<Row>>(objectList(answer, "data"),
                                     [](const Json& row) { return Row::fromJson(row); });
}

} // namespace

double amountOf(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    // The text "12.5" gives 12.5; an unreadable text and a missing key both give 0.
    return value ? lenientDouble(*value).value_or(0.0) : 0.0;
}

LabCompany LabCompany::fromJson(const Json& value) {
    LabCompany company;
    company.id = lenientInt(value, "id");
    company.name = textIfPresent(value, "name");
    company.discountPercent = textIfPresent(value, "discount_percent");
    company.coverPercent = textIfPresent(value, "cover_percent");
    company.balance = amountOf(value, "balance");
    return company;
}

std::vector<LabCompany> LabCompany::listFrom(const Json& answer) {
    return rowsOf<LabCompany>(answer);
}

LabReferrer LabReferrer::fromJson(const Json& value) {
    // Filled by position, so the order must follow the members of LabReferrer; the first three are
    // all texts and a swap would compile.
    return {textOf(value, "name"), textOf(value, "patients"), textOf(value, "orders"),
            amountOf(value, "total")};
}

std::vector<LabReferrer> LabReferrer::listFrom(const Json& answer) {
    return rowsOf<LabReferrer>(answer);
}

} // namespace zuvo
