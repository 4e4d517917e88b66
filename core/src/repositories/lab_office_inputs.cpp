#include "core/src/repositories/lab_office_inputs.h"

namespace zuvo {

namespace {

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
}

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

} // namespace

Json bodyOf(const QcRunInput& run) {
    Json body = Json::object();
    body["test_id"] = run.testId;
    body["level"] = toStd(run.level);
    body["value"] = run.value;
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
    if (payment.note)
        body["note"] = toStd(*payment.note);
    return body;
}

Json bodyOf(const ValuesEntry& entry) {
    Json values = Json::array();
    for (const ValuesEntry::Value& value : entry.values) {
        Json row = Json::object();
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
    if (extras.referralLetter)
        body["referral_letter"] = *extras.referralLetter;
    putText(body, "ready_at", extras.readyAt);
    return body;
}

Json bodyOf(const DeskOrderInput& order) {
    Json body = Json::object();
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
    body["panel_ids"] = idList(order.panelIds);
    if (order.companyId)
        body["company_id"] = *order.companyId;
    putText(body, "member_no", order.memberNo);
    if (order.discount)
        body["discount"] = *order.discount;
    if (order.paid)
        body["paid"] = *order.paid;
    body["method"] = toStd(order.method);
    putText(body, "referred_by", order.referredBy);
    body["client_ref"] = toStd(order.clientRef);
    const Json extras = bodyOf(order.extras); // named: items() would outlive a temporary
    for (const auto& [key, value] : extras.items())
        body[key] = value;
    return body;
}

} // namespace zuvo
