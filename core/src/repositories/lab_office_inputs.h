#pragma once

#include "core/src/json/json.h"
#include "core/src/models/lab_test.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <variant>

// What the laboratory's screens send through LabOfficeRepository, as typed values; bodyOf writes
// each body with its keys in the web API's order.
namespace zuvo {

// A number typed into the catalogue: a whole one goes as an integer ("70" as 70), another as a
// real number ("70.0" as 70.0).
using LabNumber = std::variant<qint64, double>;
Json jsonOf(const LabNumber& number);

// A test as the catalogue's editor saves it, keys in this order: expected, aliases, code,
// ranges, name, unit, ref_low, ref_high, critical_low, critical_high, price, discount_percent,
// is_available; an absent text or number goes as null.
struct LabTestChanges {
    struct Limits {
        std::optional<LabNumber> low; // null when absent
        std::optional<LabNumber> high;
    };
    struct ChildRange {
        LabNumber ageMax;
        Limits limits;
    };
    // The row edited, whose ranges the save keeps; none for a new test.
    std::optional<LabTest> edited;
    std::optional<QString> expected;
    std::optional<QString> aliases;
    std::optional<QString> code;
    // The two ranges the editor works on, replacing the edited row's (LabTest::editedRanges).
    std::optional<ChildRange> children;
    std::optional<Limits> women;
    QString name;
    std::optional<QString> unit;
    std::optional<LabNumber> refLow;
    std::optional<LabNumber> refHigh;
    std::optional<LabNumber> criticalLow;
    std::optional<LabNumber> criticalHigh;
    std::optional<LabNumber> price;
    LabNumber discountPercent = qint64(0);
    bool available = true;
};
// The ranges a save sends: the children's range first, then the edited row's other ranges
// unchanged and in their order, then the women's range. Each of the two keeps the id and the
// other keys of the range it replaces.
Json rangesOf(const LabTestChanges& changes);
Json bodyOf(const LabTestChanges& changes);

// A control run: test_id, level, value, then mean and sd together when it has a target.
struct QcRunInput {
    struct Target {
        double mean = 0;
        double sd = 0;
    };
    qint64 testId = 0;
    QString level;
    double value = 0;
    std::optional<Target> target;
};
Json bodyOf(const QcRunInput& run);

// A company's terms as the companies page saves them: name, discount_percent, cover_percent.
struct CompanyTerms {
    QString name;
    double discountPercent = 0;
    double coverPercent = 0;
};
Json bodyOf(const CompanyTerms& terms);

// A payment a company made: amount, then note only when there is one.
struct CompanyPayment {
    double amount = 0;
    std::optional<QString> note;
};
Json bodyOf(const CompanyPayment& payment);

// The result entry of an order: values (each test_id as the catalogue sent it, and the value
// text) and remove (the ids of the draft values taken back); both always go, either may be empty.
struct ValuesEntry {
    struct Value {
        Json testId;
        QString value;
    };
    QList<Value> values;
    QList<qint64> remove;
};
Json bodyOf(const ValuesEntry& entry);

// A culture report: test, growth, specimen, organism, count, notes (each null when absent) and
// antibiotics (each name and result, in order).
struct CultureReport {
    struct Sensitivity {
        QString name;
        QString result;
        bool operator==(const Sensitivity&) const = default;
    };
    QString test;
    bool growth = true;
    std::optional<QString> specimen;
    std::optional<QString> organism;
    std::optional<QString> count;
    std::optional<QString> notes;
    QList<Sensitivity> antibiotics;
    bool operator==(const CultureReport&) const = default;
};
Json bodyOf(const CultureReport& report);

// The optional data of a visit registered at the desk, each key only when given, in this order:
// age_unit, national_id, email, address, sales_rep, employer, discount_card, result_delivery,
// heard_from, company_grade, referral_letter, ready_at. The choices go as their wire keys.
struct DeskVisitExtras {
    std::optional<QString> ageUnit;
    std::optional<QString> nationalId;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> salesRep;
    std::optional<QString> employer;
    std::optional<QString> discountCard;
    std::optional<QString> resultDelivery;
    std::optional<QString> heardFrom;
    std::optional<QString> companyGrade;
    std::optional<bool> referralLetter;
    std::optional<QString> readyAt; // "2025-03-05 21:05"
    bool operator==(const DeskVisitExtras&) const = default;
};
Json bodyOf(const DeskVisitExtras& extras);

// A visit registered at the desk: a new patient (name, phone, then gender and age when given)
// or the patient_id of one found; test_ids and panel_ids; company_id and member_no, discount
// and paid, each when given; method; referred_by when given; client_ref; then the extras' keys.
struct DeskOrderInput {
    struct NewPatient {
        QString name;
        QString phone;
        std::optional<QString> gender;
        std::optional<qint64> age;
    };
    // A patient found by the lookup is named by the id its row sent.
    std::variant<NewPatient, Json> patient;
    QList<qint64> testIds;
    QList<qint64> panelIds;
    std::optional<Json> companyId; // the company row's id as sent
    std::optional<QString> memberNo;
    std::optional<double> discount;
    std::optional<double> paid;
    QString method;
    std::optional<QString> referredBy;
    QString clientRef;
    DeskVisitExtras extras;
};
Json bodyOf(const DeskOrderInput& order);

} // namespace zuvo
