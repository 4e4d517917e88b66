/*
 * Checks the desk form's plain logic without opening a page: what an order costs, what still keeps
 * a form from being saved, when age and gender must be asked for, and which JSON goes out. The
 * tests build a DeskForm, change a few fields and compare what one function returns. Variants sit
 * in tables whose text is added to the failure trace. total() takes its prices from the catalogue,
 * while formProblem() and orderInput() work from the form and the extras.
 */
#include "kit/platform/clock.h"
#include "lab/features/desk/desk_catalog.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

namespace zuvo::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace lab;
using namespace lab::desk_screen;

// One price is a number and the other a string, so both spellings have to be read. Test 1 and
// panel 1 share an id, so mixing up the two lists would change the sum.
DeskCatalog twoTests() {
    return DeskCatalog::fromJson(
        json(R"({"tests": [{"id": 1, "price": 100}, {"id": 2, "price": "50"}],
                                "panels": [{"id": 1, "price": 30}]})"));
}

// Without a company the typed discount is an amount taken off the sum: 100 + 50 - 20 = 130. With a
// company its percentages apply instead: 150 less 10% is 135, and with 80% covered the patient
// owes 27. Unknown ids add nothing, text that is no number takes nothing off, and the result isn't
// held at zero: 50 - 80 = -30.
TEST(DeskTotal, FollowsTheCompanyOrTheTypedDiscount) {
    const DeskCatalog catalog = twoTests();
    const struct {
        const char* what;
        QList<qint64> tests;
        QList<qint64> panels;
        QString discount;
        const char* company;
        double total;
    } cases[] = {
        {"discount without company", {1, 2}, {}, u"20"_s, nullptr, 130},
        {"arabic digits", {1, 2}, {}, u" ٢٠ "_s, nullptr, 130},
        {"discount not a number", {1, 2}, {}, u"x"_s, nullptr, 150},
        {"company ignores the discount",
         {1, 2},
         {},
         u"20"_s,
         R"({"id": 7, "discount_percent": 10, "cover_percent": "80"})",
         27},
        {"panel and test of one id", {1}, {1}, {}, nullptr, 130},
        {"ids not in the catalogue", {9}, {9}, {}, nullptr, 0},
        {"discount beyond the sum", {2}, {}, u"80"_s, nullptr, -30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeskForm form;
        form.testIds = c.tests;
        form.panelIds = c.panels;
        form.discount = c.discount;
        // A null company leaves the field unset, which is what lets the typed discount count.
        if (c.company)
            form.company = json(c.company);
        EXPECT_EQ(total(catalog, form), c.total);
    }
}

// Passes the checks as a new patient's form, so a case that spoils one field shows the effect of
// that field.
DeskForm readyForm() {
    DeskForm form;
    form.testIds = {1};
    form.name = u"منى"_s;
    form.phone = u"010"_s;
    form.gender = u"female"_s;
    form.age = u"30"_s;
    return form;
}

// The first problem found is the answer, so the order is part of the result: something chosen,
// then name and phone, then the extras' own problem, then the number fields, then a whole age. Age
// 2.5 together with paid "x" breaks the last two rules and gets the numbers message.
TEST(DeskChecks, RunInTheirOrder) {
    const QString numbers = u"توجد خانة أرقام مكتوبة بشكل غير صحيح."_s;
    const QString wholeAge = u"اكتب السن رقمًا صحيحًا."_s;
    const struct {
        const char* what;
        std::function<void(DeskForm&)> change;
        // A problem found outside the form, handed in and returned unchanged when its turn comes.
        std::optional<QString> extras;
        std::optional<QString> problem;
    } cases[] = {
        {"ready", [](DeskForm&) {}, {}, std::nullopt},
        {"nothing chosen, empty patient",
         [](DeskForm& f) {
             f.testIds.clear();
             f.name.clear();
         },
         {},
         u"اختر تحليلًا واحدًا على الأقل."_s},
        {"a panel alone is a choice",
         [](DeskForm& f) {
             f.testIds = {};
             f.panelIds = {1};
         },
         {},
         std::nullopt},
        {"one letter", [](DeskForm& f) { f.name = u" م "_s; }, {}, u"اكتب اسم المريض وموبايله."_s},
        {"blank phone", [](DeskForm& f) { f.phone = u"  "_s; }, {}, u"اكتب اسم المريض وموبايله."_s},
        {"picked patient skips the name",
         [](DeskForm& f) {
             f.name.clear();
             f.picked = DeskPatient::fromJson(Json{{"id", 3}});
         },
         {},
         std::nullopt},
        {"extras before numbers", [](DeskForm& f) { f.paid = u"x"_s; }, u"مشكلة"_s, u"مشكلة"_s},
        {"discount", [](DeskForm& f) { f.discount = u"1,5"_s; }, {}, numbers},
        {"not a finite number", [](DeskForm& f) { f.paid = u"NaN"_s; }, {}, numbers},
        {"infinity", [](DeskForm& f) { f.paid = u"Infinity"_s; }, {}, numbers},
        {"arabic paid", [](DeskForm& f) { f.paid = u"١٢٠"_s; }, {}, std::nullopt},
        {"decimal paid", [](DeskForm& f) { f.paid = u"12.5"_s; }, {}, std::nullopt},
        {"decimal age", [](DeskForm& f) { f.age = u"2.5"_s; }, {}, wholeAge},
        {"decimal age of a picked patient",
         [](DeskForm& f) {
             f.picked = DeskPatient::fromJson(Json{{"id", 3}});
             f.age = u"٢٫٥"_s; // the Arabic decimal sign is no number at all
         },
         {},
         numbers},
        {"a picked patient's hidden age is not sent, so need not be whole",
         [](DeskForm& f) {
             f.picked = DeskPatient::fromJson(Json{{"id", 3}});
             f.age = u"2.5"_s;
         },
         {},
         std::nullopt},
        {"paid before age",
         [](DeskForm& f) {
             f.age = u"2.5"_s;
             f.paid = u"x"_s;
         },
         {},
         numbers},
        {"age with letters", [](DeskForm& f) { f.age = u"ثلاثين"_s; }, {}, numbers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new form per case keeps one case's change out of the next.
        DeskForm form = readyForm();
        c.change(form);
        EXPECT_EQ(formProblem(form, c.extras), c.problem);
    }
}

// A blank age counts as missing, and so does an unset gender. Picking a known patient ends the
// question even while the gender is still unset.
TEST(DeskChecks, AsksOnlyForANewPatientWithoutAgeOrGender) {
    DeskForm form = readyForm();
    EXPECT_FALSE(asksForAgeAndGender(form));
    form.age = u" "_s;
    EXPECT_TRUE(asksForAgeAndGender(form));
    form.age = u"30"_s;
    form.gender.reset();
    EXPECT_TRUE(asksForAgeAndGender(form));
    form.picked = DeskPatient::fromJson(Json{{"id", 3}});
    EXPECT_FALSE(asksForAgeAndGender(form));
}

// Compares the dumped text, so key order and number types count too: age goes out as the integer
// 30, the discount as 10.0, and the test ids in the order they were chosen.
TEST(DeskBody, KeysInOrderWithTheirConditions) {
    DeskForm form = readyForm();
    form.testIds = {3, 1};
    form.panelIds = {2};
    form.discount = u"10"_s;
    form.clientRef = u"1-2"_s;
    const DeskVisitExtras extras{.ageUnit = u"years"_s, .resultDelivery = u"pickup"_s};
    EXPECT_EQ(bodyOf(orderInput(form, extras)).dump(),
              R"({"name":"منى","phone":"010","gender":"female","age":30,"test_ids":[3,1],)"
              R"("panel_ids":[2],"discount":10.0,"method":"cash","client_ref":"1-2",)"
              R"("age_unit":"years","result_delivery":"pickup"})");

    // The same form is reused with its old fields still filled. The picked patient's id replaces
    // name, phone, gender and age, and the company drops the discount of 10.
    form.picked = DeskPatient::fromJson(json(R"({"id": 44, "name": "x"})"));
    form.company = json(R"({"id": 7})");
    // A blank member number leaves its key out, whereas a typed zero is a real payment and is sent
    // as 0.0.
    form.memberNo = u"  "_s;
    form.paid = u"0"_s;
    EXPECT_EQ(bodyOf(orderInput(form, {})).dump(),
              R"({"patient_id":44,"test_ids":[3,1],"panel_ids":[2],"company_id":7,"paid":0.0,)"
              R"("method":"cash","client_ref":"1-2"})");
}

// All 32 bits set must come out as 1073741823, which is 2 to the 30 minus 1.
TEST(DeskClientRef, IsTheMicrosecondsAndARandomBelowTwoToThe30) {
    const kit::FakeClock clock(QDateTime(QDate(2026, 1, 1), QTime(8, 0)), 123);
    const QString ref = newClientRef(clock, 0xFFFFFFFFu);
    EXPECT_EQ(ref, QString::number(clock.microsSinceEpoch()) + u"-1073741823"_s);
    EXPECT_TRUE(ref.section(u'-', 0, 0).endsWith(u"123"_s));
}

} // namespace
} // namespace zuvo::test
