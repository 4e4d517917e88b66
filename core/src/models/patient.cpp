#include "core/src/models/patient.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

QStringList strings(const Json& obj, std::string_view key) {
    QStringList out;
    const Json* value = field(obj, key);
    if (!value || !value->is_array())
        return out;
    for (const Json& element : *value)
        out.append(textForm(element));
    return out;
}

} // namespace

Patient Patient::fromJson(const Json& obj) {
    Patient p;
    p.id = requireInt(obj, "id");
    p.relation = textOr(obj, "relation", QStringLiteral("self"));
    p.name = textOr(obj, "name");
    p.gender = optText(obj, "gender");
    p.birthDate = optText(obj, "birth_date");
    p.age = lenientInt(obj, "age");
    p.bloodType = optText(obj, "blood_type");
    p.allergies = strings(obj, "allergies");
    p.chronicConditions = strings(obj, "chronic_conditions");
    p.surgeries = strings(obj, "surgeries");
    p.currentMedications = strings(obj, "current_medications");
    p.emergencyPhone = optText(obj, "emergency_phone");
    return p;
}

} // namespace zuvo
