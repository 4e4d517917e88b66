#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

// What the laboratory desk shows of its answers besides the catalogue: the patients its lookup
// finds, a patient's previous visits, the order a registration made, and the keys of a company
// row that the desk itself reads.
namespace zuvo {

// A row of the patient lookup. Any value reads: a value that is no map is a row without keys.
struct DeskPatient {
    Json id;      // `id` as sent (null when missing): the order names the patient by it
    QString name; // `name`, its text form
    std::optional<QString> phone; // `phone`, its text form; absent when missing or null
    std::optional<QString> age;   // `age`, likewise
    bool hasApp = false;          // `has_app`: only the value true counts

    static DeskPatient fromJson(const Json& row);

    bool operator==(const DeskPatient&) const = default;
};

// The maps of the list under `data`, in order; entries that are no maps are left out, and a
// `data` that is missing or no list gives none.
QList<DeskPatient> deskPatientsOf(const Json& answer);

// One of a patient's previous visits. Every key is shown in its text form, empty when missing.
struct DeskVisit {
    QString code;
    QString date;
    QStringList tests; // `tests`: the text form of each entry when it is a list, else none
    QString total;

    static DeskVisit fromJson(const Json& row);

    bool operator==(const DeskVisit&) const = default;
};

std::vector<DeskVisit> deskVisitsOf(const std::vector<Json>& rows);

// The order a registration at the desk made: the map under `data` of its answer.
struct DeskSavedOrder {
    qint64 id = 0; // `id`, a JSON integer, required: RecordError otherwise
    QString code;  // the rest in their text forms, empty when missing
    QString total;
    QString paidAmount; // `paid_amount`

    static DeskSavedOrder fromJson(const Json& order);

    bool operator==(const DeskSavedOrder&) const = default;
};

// The text keys of an order's record (Order::raw) that the desk's visit card shows, in their text
// forms, so that a number where a name belongs shows rather than fails; absent for a missing key
// or null.
struct DeskVisitTexts {
    std::optional<QString> resultDelivery;
    std::optional<QString> handedTo;
    std::optional<QString> registeredBy;
    std::optional<QString> updatedBy;

    static DeskVisitTexts fromJson(const Json& order);

    bool operator==(const DeskVisitTexts&) const = default;
};

// A company row of the desk catalogue stays a map (the visit extras read their own keys from
// it); these are the keys the desk reads. Any value reads.
namespace desk_company {

// `id` as sent, null when missing: the order names the company by it.
Json sentId(const Json& row);
// `name`, its text form.
QString name(const Json& row);
// `discount_percent` and `cover_percent`: the text form read as a number, 0 when it does not read
// (or is missing).
double discountPercent(const Json& row);
double coverPercent(const Json& row);
// `id` read as a whole number, none when it does not read.
std::optional<qint64> id(const Json& row);

// One grade of a company's contract: `name` and `cover_percent`, their text forms.
struct Grade {
    QString name;
    QString coverPercent;
    bool operator==(const Grade&) const = default;
};
// `grades`: its objects; none when it is missing or not a list.
QList<Grade> grades(const Json& row);
// `requires_letter` exactly true.
bool requiresLetter(const Json& row);
// `terms`, its text form; empty when missing.
QString terms(const Json& row);

} // namespace desk_company

} // namespace zuvo
