/*
 * Reads a patient profile and builds its short Arabic description. summary() relies on isSelf() to
 * decide whether relationLabel() appears at all, and it skips whatever is unknown. The relation is
 * stored as raw text, so one that has no label still survives reading and display.
 */
#include "core/src/models/patient.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

bool Patient::isSelf() const {
    return relation == u"self";
}

QString Patient::relationLabel() const {
    struct Label {
        const char16_t* relation;
        const char16_t* label;
    };
    // "other" is a listed relation with its own label, not the fallback; a text such as "cousin"
    // matches no row and is returned as it stands.
    static constexpr Label labels[] = {
        {u"self", u"أنا"},          {u"child", u"ابن / ابنة"}, {u"parent", u"أب / أم"},
        {u"spouse", u"زوج / زوجة"}, {u"sibling", u"أخ / أخت"}, {u"other", u"آخر"},
    };
    for (const Label& entry : labels)
        if (relation == QStringView(entry.relation))
            return QString::fromUtf16(entry.label);
    return relation;
}

// A child aged 7 with gender male gives "ابن / ابنة · 7 سنة · ذكر". The holder's own profile
// starts at the age.
QString Patient::summary() const {
    QStringList parts;
    if (!isSelf())
        parts.append(relationLabel());
    // ASCII digits on purpose: the age is not formatted for the locale.
    if (age)
        parts.append(QString::number(*age) + QStringLiteral(u" سنة"));
    // An empty optional equals no text, so a missing gender adds nothing, just like an unlisted
    // one.
    if (gender == u"male")
        parts.append(QStringLiteral(u"ذكر"));
    else if (gender == u"female")
        parts.append(QStringLiteral(u"أنثى"));
    return parts.join(QStringLiteral(u" · "));
}

Patient Patient::fromJson(const Json& value) {
    Patient p;
    p.id = requireInt(value, "id");
    // With no relation to read, the profile counts as the holder's own, so isSelf() is true and
    // summary() leaves the relation out.
    p.relation = textOr(value, "relation", QStringLiteral("self"));
    p.name = textOr(value, "name", QString());
    p.gender = optText(value, "gender");
    p.birthDate = optText(value, "birth_date");
    p.age = lenientInt(value, "age");
    p.bloodType = optText(value, "blood_type");
    p.allergies = models::strings(value, "allergies");
    p.chronicConditions = models::strings(value, "chronic_conditions");
    p.surgeries = models::strings(value, "surgeries");
    p.currentMedications = models::strings(value, "current_medications");
    p.emergencyPhone = optText(value, "emergency_phone");
    return p;
}

} // namespace zuvo
