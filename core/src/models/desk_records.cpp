/*
 * Reads the desk's patients, visits and saved order into plain structs and picks single keys out
 * of company rows. The local helpers differ in what a missing key becomes: no value, a null Json
 * or 0. Reading is lenient except for the saved order, whose id must be there.
 */
#include "core/src/models/desk_records.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

// Unlike textOf, keeps a missing key apart from one that holds an empty text.
std::optional<QString> textIf(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? std::optional<QString>(textForm(*value)) : std::nullopt;
}

// Keeps the JSON type, so an id sent as the text "12" goes back as text and a number as a number.
Json sent(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? *value : Json();
}

// A missing and an unreadable value both give 0, so callers cannot tell them from a real 0.
double number(const Json& obj, std::string_view key) {
    return lenientDouble(obj, key).value_or(0.0);
}

} // namespace

DeskPatient DeskPatient::fromJson(const Json& row) {
    DeskPatient patient;
    patient.id = sent(row, "id");
    patient.name = textOf(row, "name");
    patient.phone = textIf(row, "phone");
    patient.age = textIf(row, "age");
    patient.hasApp = isExactlyTrue(row, "has_app");
    return patient;
}

QList<DeskPatient> deskPatientsOf(const Json& answer) {
    QList<DeskPatient> patients;
    const Json* data = field(answer, "data");
    if (!data || !data->is_array())
        return patients;
    for (const Json& row : *data)
        if (row.is_object())
            patients.append(DeskPatient::fromJson(row));
    return patients;
}

DeskVisit DeskVisit::fromJson(const Json& row) {
    DeskVisit visit;
    visit.code = textOf(row, "code");
    visit.date = textOf(row, "date");
    if (const Json* tests = field(row, "tests"); tests && tests->is_array())
        for (const Json& test : *tests)
            visit.tests.append(textForm(test));
    visit.total = textOf(row, "total");
    return visit;
}

std::vector<DeskVisit> deskVisitsOf(const std::vector<Json>& rows) {
    return readAll<std::vector<DeskVisit>>(
        rows, [](const Json& row) { return DeskVisit::fromJson(row); });
}

DeskSavedOrder DeskSavedOrder::fromJson(const Json& order) {
    DeskSavedOrder saved;
    // Raises RecordError without an integer id, so the default 0 never passes for the id of a
    // saved order.
    saved.id = requireInt(order, "id");
    saved.code = textOf(order, "code");
    saved.total = textOf(order, "total");
    saved.paidAmount = textOf(order, "paid_amount");
    return saved;
}

DeskVisitTexts DeskVisitTexts::fromJson(const Json& order) {
    // Filled by position: the order must follow the members of DeskVisitTexts, since all four have
    // one type and a swap would still compile.
    return {textIf(order, "result_delivery"), textIf(order, "handed_to"),
            textIf(order, "registered_by"), textIf(order, "updated_by")};
}

namespace desk_company {

Json sentId(const Json& row) {
    return sent(row, "id");
}

QString name(const Json& row) {
    return textOf(row, "name");
}

double discountPercent(const Json& row) {
    return number(row, "discount_percent");
}

double coverPercent(const Json& row) {
    return number(row, "cover_percent");
}

std::optional<qint64> id(const Json& row) {
    // More lenient than DeskCatalog::company, which compares JSON integers only: an id sent as the
    // text "7" reads as 7 here but is not found there.
    return lenientInt(row, "id");
}

QList<Grade> grades(const Json& row) {
    // objectList raises RecordError for a malformed list; catching it here gives no grades and
    // leaves the rest of the company row usable.
    try {
        return readAll<QList<Grade>>(objectList(row, "grades"), [](const Json& grade) {
            return Grade{textIf(grade, "name").value_or(QString()),
                         textIf(grade, "cover_percent").value_or(QString())};
        });
    } catch (const RecordError&) {
        return {};
    }
}

bool requiresLetter(const Json& row) {
    return isExactlyTrue(row, "requires_letter");
}

QString terms(const Json& row) {
    return textIf(row, "terms").value_or(QString());
}

} // namespace desk_company

} // namespace zuvo
