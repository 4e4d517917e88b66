/*
 * Checks how Patient and Facility are built from JSON and how a patient's relation and summary are
 * put into words. Both readers require an integer id and throw RecordError when plain text has the
 * wrong type, yet take numbers and list items leniently. Facility also distinguishes a missing
 * value from a false or empty one. The wording tests set the fields directly, without JSON, so a
 * failure there points to the label code and not to the reader.
 */
#include "core/src/json/record_reader.h"
#include "core/src/models/facility.h"
#include "core/src/models/patient.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace zuvo;

namespace {

using zuvo::test::parsed;

} // namespace

// Only the id is required. Comparing with a default Patient covers the remaining fields at once,
// so the reader's defaults and the struct's own must agree.
TEST(PatientTest, MissingKeysTakeTheirDefaults) {
    const Patient p = Patient::fromJson(parsed(R"({"id": 3})"));
    Patient expected;
    expected.id = 3;
    EXPECT_EQ(p, expected);
    EXPECT_EQ(p.relation, QStringLiteral("self"));
    EXPECT_TRUE(p.isSelf());
    EXPECT_EQ(p.name, QString());
    // The default relation "self" is left out of a summary, and with no age or gender nothing
    // remains.
    EXPECT_EQ(p.summary(), QString());
}

// Two lenient spots sit among the plain keys: age arrives as the text "7", and the number 2019
// inside surgeries becomes the text "2019". A null list reads as empty, the same as [].
TEST(PatientTest, ReadsEveryKey) {
    const Patient p = Patient::fromJson(parsed(R"({
        "id": 4, "relation": "child", "name": "سارة", "gender": "female",
        "birth_date": "2017-03-01", "age": "7", "blood_type": "A+", "allergies": ["بنسلين"],
        "chronic_conditions": [], "surgeries": ["زائدة", 2019], "current_medications": null,
        "emergency_phone": "01000000000"})"));
    EXPECT_EQ(p.id, 4);
    EXPECT_EQ(p.relation, QStringLiteral("child"));
    EXPECT_EQ(p.name, QStringLiteral(u"سارة"));
    EXPECT_EQ(p.gender, QStringLiteral("female"));
    EXPECT_EQ(p.birthDate, QStringLiteral("2017-03-01"));
    EXPECT_EQ(p.age, 7);
    EXPECT_EQ(p.bloodType, QStringLiteral("A+"));
    EXPECT_EQ(p.allergies, QStringList{QStringLiteral(u"بنسلين")});
    EXPECT_TRUE(p.chronicConditions.isEmpty());
    EXPECT_EQ(p.surgeries, (QStringList{QStringLiteral(u"زائدة"), QStringLiteral("2019")}));
    EXPECT_TRUE(p.currentMedications.isEmpty());
    EXPECT_EQ(p.emergencyPhone, QStringLiteral("01000000000"));
}

TEST(PatientTest, LenientAgeAndLists) {
    struct Case {
        const char* json;
        std::optional<qint64> age;
        QStringList allergies;
    };
    // An age must be whole: 12.5 gives no age rather than 12 or 13. A bare string where a list is
    // expected gives an empty list, not a list of one. Items are turned into text one by one, and
    // null becomes an empty string that keeps its place, so [true, null] still has two entries.
    const std::vector<Case> cases = {
        {R"({"id":1,"age":"12"})", 12, {}},
        {R"({"id":1,"age":12})", 12, {}},
        {R"({"id":1,"age":12.5})", std::nullopt, {}},
        {R"({"id":1,"age":"twelve"})", std::nullopt, {}},
        {R"({"id":1,"allergies":"بنسلين"})", std::nullopt, {}},
        {R"({"id":1,"allergies":[true, null]})", std::nullopt, {QStringLiteral("true"), QString()}},
    };
    for (const Case& c : cases) {
        const Patient p = Patient::fromJson(parsed(c.json));
        EXPECT_EQ(p.age, c.age) << c.json;
        EXPECT_EQ(p.allergies, c.allergies) << c.json;
    }
}

// The id gets none of the leniency that age has: "4" and 4.0 both fail. Plain text keys also
// refuse numbers and booleans, though the same values are accepted as list items.
TEST(PatientTest, ABadIdOrTextFailsWithTheRecordError) {
    for (const char* json : {R"({})", R"({"id":"4"})", R"({"id":4.0})", R"({"id":4,"name":7})",
                             R"({"id":4,"relation":true})", R"({"id":4,"gender":1})"}) {
        EXPECT_THROW(Patient::fromJson(parsed(json)), RecordError) << json;
    }
}

TEST(PatientTest, RelationLabels) {
    // "cousin" has no translation and comes back unchanged, which is the fallback for unknown
    // relations.
    const std::vector<std::pair<const char*, QString>> cases = {
        {"self", QStringLiteral(u"أنا")},         {"child", QStringLiteral(u"ابن / ابنة")},
        {"parent", QStringLiteral(u"أب / أم")},   {"spouse", QStringLiteral(u"زوج / زوجة")},
        {"sibling", QStringLiteral(u"أخ / أخت")}, {"other", QStringLiteral(u"آخر")},
        {"cousin", QStringLiteral("cousin")},
    };
    for (const auto& [relation, label] : cases) {
        Patient p;
        p.relation = QString::fromUtf8(relation);
        EXPECT_EQ(p.relationLabel(), label) << relation;
    }
}

// Parts are joined with " · " and a part that does not apply brings no separator. The relation is
// left out for "self" but shown for others, even untranslated ones.
TEST(PatientTest, SummaryJoinsTheRelationAgeAndGenderThatApply) {
    struct Case {
        const char* relation;
        std::optional<qint64> age;
        std::optional<QString> gender;
        QString summary;
    };
    // The last row tests two edges: age 0 is a real age and is printed, while "Male" is dropped
    // because genders match by exact case. "unknown" is dropped the same way, leaving just the
    // relation for the parent.
    const std::vector<Case> cases = {
        {"child", 7, QStringLiteral("female"), QStringLiteral(u"ابن / ابنة · 7 سنة · أنثى")},
        {"self", 40, std::nullopt, QStringLiteral(u"40 سنة")},
        {"self", std::nullopt, std::nullopt, QString()},
        {"self", std::nullopt, QStringLiteral("male"), QStringLiteral(u"ذكر")},
        {"parent", std::nullopt, QStringLiteral("unknown"), QStringLiteral(u"أب / أم")},
        {"cousin", 0, QStringLiteral("Male"), QStringLiteral(u"cousin · 0 سنة")},
    };
    for (const Case& c : cases) {
        Patient p;
        p.relation = QString::fromUtf8(c.relation);
        p.age = c.age;
        p.gender = c.gender;
        EXPECT_EQ(p.summary(), c.summary) << c.relation;
    }
}

// Numbers may arrive as numeric text, so "15.5" reads as 15.5. Flags and names are strict, as the
// next test shows.
TEST(FacilityTest, ReadsTextsFlagsAndLenientNumbers) {
    const Facility f = Facility::fromJson(parsed(R"({
        "id": 9, "type": "lab", "name": "معمل", "logo_url": "https://x/l.png", "about": "a",
        "phone": "0100", "city": "طنطا", "area": "الاستاد", "address": "ش 1",
        "is_24h": true, "delivers": false, "delivery_fee": "15.5", "min_order": 100,
        "rating": "x", "distance_km": 2.25, "lat": "30.1", "lng": null,
        "ratings_count": "12", "deposit_percent": 20.5, "payment_methods": ["cash", 3]})"));
    EXPECT_EQ(f.id, 9);
    EXPECT_EQ(f.type, FacilityType::lab);
    EXPECT_EQ(f.name, QStringLiteral(u"معمل"));
    EXPECT_EQ(f.city, QStringLiteral(u"طنطا"));
    EXPECT_EQ(f.is24h, true);
    EXPECT_EQ(f.delivers, false);
    // The key was not sent, so the flag is empty rather than false; delivers above was sent as
    // false and stays distinct from it.
    EXPECT_EQ(f.isConnected, std::nullopt);
    EXPECT_EQ(f.deliveryFee, 15.5);
    EXPECT_EQ(f.minOrder, 100.0);
    // An unreadable number is empty here, not 0, so it cannot pass for a real rating of zero.
    EXPECT_EQ(f.rating, std::nullopt);
    EXPECT_EQ(f.distanceKm, 2.25);
    EXPECT_EQ(f.lat, 30.1);
    EXPECT_EQ(f.lng, std::nullopt);
    EXPECT_EQ(f.ratingsCount, 12);
    // The percentage is a whole number, so 20.5 is discarded instead of being cut to 20.
    EXPECT_EQ(f.depositPercent, std::nullopt);
    EXPECT_EQ(f.paymentMethods, (QStringList{QStringLiteral("cash"), QStringLiteral("3")}));
}

TEST(FacilityTest, DefaultsAndStrictValues) {
    const Facility f = Facility::fromJson(parsed(R"({"id": 9})"));
    // A missing type means pharmacy.
    EXPECT_EQ(f.type, FacilityType::pharmacy);
    EXPECT_EQ(f.name, std::nullopt);
    EXPECT_EQ(f.paymentMethods, std::nullopt);
    // A missing list is nullopt, but one of the wrong type becomes an empty list, so callers can
    // tell the two apart.
    EXPECT_EQ(Facility::fromJson(parsed(R"({"id":9,"payment_methods":"cash"})")).paymentMethods,
              QStringList());
    // Flags accept only JSON booleans: "true", 1 and "no" all throw instead of being interpreted.
    for (const char* json :
         {R"({})", R"({"id":"9"})", R"({"id":9,"is_24h":"true"})", R"({"id":9,"delivers":1})",
          R"({"id":9,"is_connected":"no"})", R"({"id":9,"name":5})"}) {
        EXPECT_THROW(Facility::fromJson(parsed(json)), RecordError) << json;
    }
}
