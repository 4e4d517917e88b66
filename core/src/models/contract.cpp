/*
 * Reads contracts from an answer and builds the JSON body that saves one. contractsOf insists on a
 * list of objects, but inside a row odd or missing values fall back to defaults. bodyOf goes the
 * other way, from ContractFields, whose percentages are plain numbers rather than the texts a
 * Contract keeps.
 */
#include "core/src/models/contract.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

// Keeps absence apart from text: missing or null gives nullopt, where textOf gives an empty string
// for a missing key.
std::optional<QString> textWhenPresent(const Json& row, std::string_view key) {
    if (const Json* value = field(row, key))
        return textForm(*value);
    return std::nullopt;
}

} // namespace

Contract Contract::fromJson(const Json& row) {
    Contract c;
    c.id = lenientInt(row, "id");
    c.name = textOf(row, "name");
    c.active = isExactlyTrue(row, "is_active");
    // One value is read twice: 12.5 gives the text "12.5" and the number 12.5, while null gives no
    // text and 0.
    c.discount = textWhenPresent(row, "discount_percent");
    c.discountValue = lenientDouble(row, "discount_percent").value_or(0);
    c.cover = textWhenPresent(row, "cover_percent");
    if (const Json* grades = field(row, "grades"); grades && grades->is_array())
        for (const Json& grade : *grades)
            c.grades.append({textOf(grade, "name"), textOf(grade, "cover_percent")});
    c.requiresLetter = isExactlyTrue(row, "requires_letter");
    c.terms = textWhenPresent(row, "terms");
    c.balance = lenientDouble(row, "balance").value_or(0);
    return c;
}

QList<Contract> contractsOf(const Json& answer) {
    return readAll<QList<Contract>>(requireObjectList(answer, "data"),
                                    [](const Json& row) { return Contract::fromJson(row); });
}

Json bodyOf(const ContractFields& fields) {
    Json grades = Json::array();
    for (const ContractFields::Grade& grade : fields.grades) {
        Json row = Json::object();
        row["name"] = toStd(grade.name);
        row["cover_percent"] = grade.cover;
        grades.push_back(std::move(row));
    }
    Json body = Json::object();
    body["name"] = toStd(fields.name);
    body["discount_percent"] = fields.discount;
    body["cover_percent"] = fields.cover;
    // Both arms are spelled as Json because a conditional needs one common type. Absent terms
    // still send their key, as null.
    body["terms"] = fields.terms ? Json(toStd(*fields.terms)) : Json(nullptr);
    body["requires_letter"] = fields.requiresLetter;
    body["is_active"] = fields.active;
    body["grades"] = std::move(grades);
    return body;
}

} // namespace zuvo
