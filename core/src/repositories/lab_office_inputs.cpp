/*
 * Turns the typed values of the laboratory's screens into JSON bodies, with no state and no
 * requests of its own. Absent values follow one of two rules: textOrNull and numberOrNull write an
 * explicit null, while putText and the plain if checks leave the key out. Which rule applies
 * depends on the body, so a new field must use the one its neighbours follow. Saving a test is the
 * one case that merges with earlier data, as rangesOf combines the edited row's ranges with the
 * editor's two.
 */
#include "core/src/repositories/lab_office_inputs.h"

namespace zuvo {

namespace {

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
}

// Only presence is tested: an empty text that is given still writes its key with "".
void putText(Json& body, const char* key, const std::optional<QString>& text) {
    if (text)
        body[key] = toStd(*text);
}

Json idList(const QList<qint64>& ids) {
    Json list = Json::array();
    for (const qint64 id : ids)
        list.push_back(id);
    return list;
}

// Zero is a value, not an absence: a limit of 0 goes as 0 and only an unset one as null.
Json numberOrNull(const std::optional<LabNumber>& number) {
    return number ? jsonOf(*number) : Json(nullptr);
}

// The edited row's range at, or a new one.
Json rangeAt(const Json& old, std::optional<std::size_t> at) {
    // GCC 12 loses the optional's flag through the copy of the edited ranges and warns of its
    // value unset in a release build; it is read only where set.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
    // The result is a copy, so the caller can overwrite single keys while the rest of the old
    // range stays; with no index it starts from an empty object.
    return at ? old.at(*at) : Json::object();
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
}

} // namespace

// The type held decides the JSON kind, not the value, so a double 70.0 stays a real number
// although it is whole.
Json jsonOf(const LabNumber& number) {
    if (const auto* whole = std::get_if<qint64>(&number))
        return Json(*whole);
    return Json(std::get<double>(number));
}

Json rangesOf(const LabTestChanges& changes) {
    // A new test has no old ranges and no indexes, so the result holds just the ranges the editor
    // gave.
    const Json old = changes.edited ? changes.edited->rangeList() : Json::array();
    const LabTest::EditedRanges at =
        changes.edited ? changes.edited->editedRanges() : LabTest::EditedRanges();
    Json ranges = Json::array();
    if (const auto& children = changes.children) {
        Json child = rangeAt(old, at.children);
        child["age_max"] = jsonOf(children->ageMax);
        child["low"] = numberOrNull(children->limits.low);
        child["high"] = numberOrNull(children->limits.high);
        ranges.push_back(std::move(child));
    }
    // With old ranges A, women, children, B the indexes are women 1 and children 2, so this loop
    // keeps A and B. The old pair is skipped even when the editor has no replacement, which is how
    // clearing a range removes it. An unset index equals no position, so nothing is skipped for
    // it.
    for (std::size_t i = 0; i < old.size(); ++i)
        if (i != at.women && i != at.children)
            ranges.push_back(old.at(i));
    if (const auto& limits = changes.women) {
        Json women = rangeAt(old, at.women);
        // Written even over a copied range, so the result is marked female whether it is new or
        // edited.
        women["sex"] = "female";
        women["low"] = numberOrNull(limits->low);
        women["high"] = numberOrNull(limits->high);
        ranges.push_back(std::move(women));
    }
    return ranges;
}

// All thirteen keys go on every save, so this is the full state of the test and not a difference.
// A caller must fill in unchanged values too, or they go as null or as the struct's defaults.
Json bodyOf(const LabTestChanges& changes) {
    Json body = Json::object();
    body["expected"] = textOrNull(changes.expected);
    body["aliases"] = textOrNull(changes.aliases);
    body["code"] = textOrNull(changes.code);
    body["ranges"] = rangesOf(changes);
    body["name"] = toStd(changes.name);
    body["unit"] = textOrNull(changes.unit);
    body["ref_low"] = numberOrNull(changes.refLow);
    body["ref_high"] = numberOrNull(changes.refHigh);
    body["critical_low"] = numberOrNull(changes.criticalLow);
    body["critical_high"] = numberOrNull(changes.criticalHigh);
    body["price"] = numberOrNull(changes.price);
    body["discount_percent"] = jsonOf(changes.discountPercent);
    body["is_available"] = changes.available;
    return body;
}

Json bodyOf(const QcRunInput& run) {
    Json body = Json::object();
    body["test_id"] = run.testId;
    body["level"] = toStd(run.level);
    body["value"] = run.value;
    // Mean and sd share one optional, so neither can be sent without the other.
    if (run.target) {
        body["mean"] = run.target->mean;
        body["sd"] = run.target->sd;
    }
    return body;
}

Json bodyOf(const CompanyTerms& terms) {
    Json body = Json::object();
    body["name"] = toStd(terms.name);
    body["discount_percent"] = terms.discountPercent;
    body["cover_percent"] = terms.coverPercent;
    return body;
}

Json bodyOf(const CompanyPayment& payment) {
    Json body = Json::object();
    body["amount"] = payment.amount;
    // No note leaves the key out, unlike the texts of a culture report, which go as null.
    if (payment.note)
        body["note"] = toStd(*payment.note);
    return body;
}

Json bodyOf(const ValuesEntry& entry) {
    Json values = Json::array();
    for (const ValuesEntry::Value& value : entry.values) {
        Json row = Json::object();
        // The id is kept as Json, so a number or a text goes back in the form it came.
        row["test_id"] = value.testId;
        row["value"] = toStd(value.value);
        values.push_back(std::move(row));
    }
    Json remove = Json::array();
    for (const qint64 id : entry.remove)
        remove.push_back(id);
    Json body = Json::object();
    body["values"] = std::move(values);
    body["remove"] = std::move(remove);
    return body;
}

Json bodyOf(const CultureReport& report) {
    // Built first but attached last, which keeps antibiotics at the end of the body.
    Json antibiotics = Json::array();
    for (const CultureReport::Sensitivity& sensitivity : report.antibiotics) {
        Json row = Json::object();
        row["name"] = toStd(sensitivity.name);
        row["result"] = toStd(sensitivity.result);
        antibiotics.push_back(std::move(row));
    }
    Json body = Json::object();
    body["test"] = toStd(report.test);
    body["growth"] = report.growth;
    body["specimen"] = textOrNull(report.specimen);
    body["organism"] = textOrNull(report.organism);
    body["count"] = textOrNull(report.count);
    body["notes"] = textOrNull(report.notes);
    body["antibiotics"] = std::move(antibiotics);
    return body;
}

Json bodyOf(const DeskVisitExtras& extras) {
    Json body = Json::object();
    putText(body, "age_unit", extras.ageUnit);
    putText(body, "national_id", extras.nationalId);
    putText(body, "email", extras.email);
    putText(body, "address", extras.address);
    putText(body, "sales_rep", extras.salesRep);
    putText(body, "employer", extras.employer);
    putText(body, "discount_card", extras.discountCard);
    putText(body, "result_delivery", extras.resultDelivery);
    putText(body, "heard_from", extras.heardFrom);
    putText(body, "company_grade", extras.companyGrade);
    // False is a given answer and is sent; only an unset choice leaves the key out.
    if (extras.referralLetter)
        body["referral_letter"] = *extras.referralLetter;
    putText(body, "ready_at", extras.readyAt);
    return body;
}

Json bodyOf(const DeskOrderInput& order) {
    Json body = Json::object();
    // The variant makes the two forms exclusive: a new patient sends name and phone, a found one
    // only patient_id, never both.
    if (const auto* patient = std::get_if<DeskOrderInput::NewPatient>(&order.patient)) {
        body["name"] = toStd(patient->name);
        body["phone"] = toStd(patient->phone);
        putText(body, "gender", patient->gender);
        if (patient->age)
            body["age"] = *patient->age;
    } else {
        body["patient_id"] = std::get<Json>(order.patient);
    }
    body["test_ids"] = idList(order.testIds);
    // Both id lists go even when empty, so an order of panels alone carries test_ids as [].
    body["panel_ids"] = idList(order.panelIds);
    if (order.companyId)
        body["company_id"] = *order.companyId;
    putText(body, "member_no", order.memberNo);
    // A discount or payment of 0 is sent when given; unset means the key is absent.
    if (order.discount)
        body["discount"] = *order.discount;
    if (order.paid)
        body["paid"] = *order.paid;
    body["method"] = toStd(order.method);
    putText(body, "referred_by", order.referredBy);
    body["client_ref"] = toStd(order.clientRef);
    const Json extras = bodyOf(order.extras); // named: items() would outlive a temporary
    // The extras are merged into the top level, not nested. Assignment would replace an equal key,
    // so a new extra must not reuse a name written above; the present twelve do not.
    for (const auto& [key, value] : extras.items())
        body[key] = value;
    return body;
}

} // namespace zuvo
