#include "core/src/repositories/lab_office_inputs.h"

namespace zuvo {

namespace {

Json textOrNull(const std::optional<QString>& text) {
    return text ? Json(toStd(*text)) : Json(nullptr);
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

} // namespace zuvo
