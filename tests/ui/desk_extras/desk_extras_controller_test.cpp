/*
 * Checks the controller behind the desk extras without any widget: what it puts in the request
 * body, which problem it names first and when it emits changed. The tests fill a controller
 * through its setters, then read it back through its getters or through extras(), which takes the
 * company as JSON on each call. That argument decides which keys apply, while setCompany() is a
 * separate step that decides whether a stored grade survives.
 */
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"
#include "ui/src/desk_extras/desk_extras_controller.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>

#include <functional>
#include <vector>

namespace zuvo {
namespace {

using namespace Qt::Literals::StringLiterals;
using Text = DeskExtrasController::Text;

using zuvo::test::json;

// The two companies differ in id, and a grade is stored under a company id, so a grade set for 3
// must show up for companyA and never for companyB.
const Json companyA =
    json(R"({"id":3,"name":"النيل","grades":[{"name":"ممتاز","cover_percent":80}]})");
const Json companyB =
    json(R"({"id":4,"name":"الدلتا","grades":[{"name":"أولى","cover_percent":50}]})");

TEST(DeskExtrasController, RequestKeysComeInTheirOrderAndOnlyWhenTheyApply) {
    struct Case {
        const char* name;
        std::function<void(DeskExtrasController&)> fill;
        std::optional<Json> company;
        const char* body;
    };
    // Sets both the discount card and the company-bound values, so the company passed to extras()
    // alone decides which of them are sent. Outer blanks, Arabic digits and the 42 seconds are
    // there to be tidied: the bodies below expect trimmed text, 29501011234567 and 21:05.
    const auto everything = [](DeskExtrasController& c) {
        c.setAgeUnit(AgeUnit::months);
        c.setText(Text::nationalId, u" ٢٩٥٠١٠١١٢٣٤٥٦٧ "_s);
        c.setText(Text::email, u" mona@example.com "_s);
        c.setText(Text::address, u"  شارع النيل "_s);
        c.setText(Text::salesRep, u"كريم"_s);
        c.setText(Text::employer, u" بنك مصر"_s);
        c.setText(Text::discountCard, u" DC-77 "_s);
        c.setResultDelivery(ResultDelivery::whatsapp);
        c.setHeardFrom(HeardFrom::friendOrRelative);
        c.setCompanyGrade(3, u"ممتاز"_s);
        c.setReferralLetter(true);
        c.setReadyAt(QDateTime(QDate(2025, 3, 5), QTime(21, 5, 42)));
    };
    // The discount card appears only when the patient pays, the grade and letter only with a
    // company. An untouched letter is still sent as false once there is a company, whereas an
    // untouched text, source or ready time leaves its key out.
    const std::vector<Case> cases = {
        {"untouched, the patient pays",
         {},
         std::nullopt,
         R"({"age_unit":"years","result_delivery":"pickup"})"},
        {"untouched, a company",
         {},
         companyA,
         R"({"age_unit":"years","result_delivery":"pickup","referral_letter":false})"},
        {"everything, the patient pays", everything, std::nullopt,
         R"({"age_unit":"months","national_id":"29501011234567","email":"mona@example.com",)"
         R"("address":"شارع النيل","sales_rep":"كريم","employer":"بنك مصر",)"
         R"("discount_card":"DC-77","result_delivery":"whatsapp","heard_from":"friend",)"
         R"("ready_at":"2025-03-05 21:05"})"},
        {"everything, company A", everything, companyA,
         R"({"age_unit":"months","national_id":"29501011234567","email":"mona@example.com",)"
         R"("address":"شارع النيل","sales_rep":"كريم","employer":"بنك مصر",)"
         R"("result_delivery":"whatsapp","heard_from":"friend","company_grade":"ممتاز",)"
         R"("referral_letter":true,"ready_at":"2025-03-05 21:05"})"},
        {"blank texts",
         [](DeskExtrasController& c) {
             // Three blanks trim down to nothing, so each key must be left out rather than sent as
             // an empty string.
             for (Text t : {Text::nationalId, Text::email, Text::address, Text::salesRep,
                            Text::employer, Text::discountCard})
                 c.setText(t, u"   "_s);
         },
         std::nullopt, R"({"age_unit":"years","result_delivery":"pickup"})"},
        {"a morning",
         [](DeskExtrasController& c) { c.setReadyAt(QDateTime(QDate(2026, 1, 1), QTime(8, 0))); },
         std::nullopt,
         R"({"age_unit":"years","result_delivery":"pickup","ready_at":"2026-01-01 08:00"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeskExtrasController controller;
        // The untouched cases hold an empty std::function, and calling one throws
        // std::bad_function_call.
        if (c.fill)
            c.fill(controller);
        // Comparing the dumped text makes the order of the keys and the format of each value part
        // of the check.
        EXPECT_EQ(dumpJson(bodyOf(controller.extras(c.company))), QByteArray(c.body));
    }
}

TEST(DeskExtrasController, ADiscountCardWaitsWhileACompanyIsChosen) {
    DeskExtrasController controller;
    controller.setText(Text::discountCard, u"DC-1"_s);
    // Leaving the card out must not erase it: the next call, on the same controller but without a
    // company, sends it again.
    EXPECT_FALSE(bodyOf(controller.extras(companyA)).contains("discount_card"));
    EXPECT_EQ(bodyOf(controller.extras(std::nullopt))["discount_card"], "DC-1");
}

TEST(DeskExtrasController, AGradeBelongsToTheCompanyItWasChosenFor) {
    DeskExtrasController controller;
    QSignalSpy changes(&controller, &DeskExtrasController::changed);
    controller.setCompanyGrade(3, u"ممتاز"_s);
    EXPECT_EQ(bodyOf(controller.extras(companyA))["company_grade"], "ممتاز");
    // Company B's visit never carries company A's grade.
    EXPECT_FALSE(bodyOf(controller.extras(companyB)).contains("company_grade"));

    // Changing the company drops it; choosing the same one again keeps it.
    controller.setCompany(3);
    EXPECT_EQ(controller.companyGrade(3), u"ممتاز"_s);
    // The grade is removed from the controller, not just hidden: asking with the old id 3 finds
    // nothing, and neither does a body built for companyA.
    controller.setCompany(4);
    EXPECT_EQ(controller.companyGrade(3), std::nullopt);
    EXPECT_FALSE(bodyOf(controller.extras(companyA)).contains("company_grade"));
    controller.setCompanyGrade(4, u"أولى"_s);
    controller.setCompany(std::nullopt); // the patient pays
    EXPECT_EQ(controller.companyGrade(4), std::nullopt);
    // Four signals: two grades set and two dropped by a change of company. Choosing company 3
    // again changed nothing and adds none.
    EXPECT_EQ(changes.size(), 4);
}

TEST(DeskExtrasController, ProblemsComeNationalIdFirst) {
    struct Case {
        const char16_t* nationalId;
        const char16_t* email;
        std::optional<QString> problem;
    };
    const QString idProblem = u"الرقم القومي 14 رقمًا."_s;
    const QString emailProblem = u"البريد الإلكتروني غير صحيح."_s;
    // The number is judged after trimming and accepts Arabic digits. The refused ones are 13
    // digits, 13 digits and a letter, and 14 digits split by a blank inside. An empty number or
    // email is no problem, and a@b is enough of an email. The last row breaks both rules and must
    // name the number.
    const std::vector<Case> cases = {
        {u"", u"", std::nullopt},
        {u"   ", u"  ", std::nullopt},
        {u"٢٩٥٠١٠١١٢٣٤٥٦٧", u"", std::nullopt},
        {u" 29501011234567 ", u"a@b", std::nullopt},
        {u"2950101123456", u"", idProblem},
        {u"2950101123456x", u"", idProblem},
        {u"29501 011234567", u"", idProblem},
        {u"", u"mona.example.com", emailProblem},
        {u"123", u"mona.example.com", idProblem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.nationalId).toStdString());
        DeskExtrasController controller;
        controller.setText(Text::nationalId, QString::fromUtf16(c.nationalId));
        controller.setText(Text::email, QString::fromUtf16(c.email));
        EXPECT_EQ(controller.problem(), c.problem);
    }
}

TEST(DeskExtrasController, ChoicesNotifyTypingDoesNotAndClearResetsOnce) {
    DeskExtrasController controller;
    QSignalSpy changes(&controller, &DeskExtrasController::changed);
    controller.setText(Text::address, u"شارع"_s);
    EXPECT_EQ(changes.size(), 0);
    controller.setAgeUnit(AgeUnit::days);
    controller.setAgeUnit(AgeUnit::days); // the same again: nothing new
    controller.setResultDelivery(ResultDelivery::app);
    controller.setHeardFrom(HeardFrom::ad);
    controller.setReferralLetter(true);
    controller.setReadyAt(QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    controller.setCompanyGrade(3, u"ممتاز"_s);
    // Seven calls but six signals, because the second AgeUnit::days is no change. The address
    // typed before them has added nothing either.
    EXPECT_EQ(changes.size(), 6);

    // Empties the spy so that the next count belongs to clear() alone. It resets every value
    // checked below with a single signal, so a listener refreshes once and not once per field.
    changes.clear();
    controller.clear();
    EXPECT_EQ(changes.size(), 1);
    for (Text t : {Text::nationalId, Text::email, Text::address, Text::salesRep, Text::employer,
                   Text::discountCard})
        EXPECT_TRUE(controller.text(t).isEmpty());
    EXPECT_EQ(controller.ageUnit(), AgeUnit::years);
    EXPECT_EQ(controller.resultDelivery(), ResultDelivery::pickup);
    EXPECT_EQ(controller.heardFrom(), std::nullopt);
    EXPECT_EQ(controller.readyAt(), std::nullopt);
    EXPECT_EQ(controller.companyGrade(3), std::nullopt);
    EXPECT_FALSE(controller.referralLetter());
}

} // namespace
} // namespace zuvo
