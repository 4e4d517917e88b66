/*
 * Checks the catalogue's rules without a screen or a server. A row of JSON becomes a LabTest,
 * startingForm turns it into the editor's texts, checkForm decides whether a save goes out, and
 * testChanges with bodyOf builds what is sent. Other tests take single steps of that path: reading
 * typed numbers, finding the edited ranges, merging them, and writing a row's title and subtitle.
 * The results of a save are compared as JSON text, so key order and the written form of numbers
 * are part of what is checked.
 */
#include "lab/features/catalog/catalog_rules.h"

#include "core/src/json/record_reader.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"
#include "ui/src/common/ltr.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zuvo::lab::catalog {
namespace {

using namespace Qt::Literals::StringLiterals;

using zuvo::test::json;

// Comparing text instead of Json values is stricter: 70 and 70.0 are different results here, and
// so are two objects whose keys come in another order.
std::string dumped(const Json& value) {
    return dumpJson(value).toStdString();
}

// Wraps an expected value in the same ltr() the interface uses for left-to-right text, so the
// expected strings can be compared whole with what the rules return.
QString v(const char* shown) {
    return ltr(QString::fromUtf8(shown));
}

// --- numbers typed ---

TEST(CatalogNumbers, WholeNumbersStayWholeAndFractionsBecomeDecimals) {
    // The expected value is the exact JSON text, so a typed 70.0 must keep its decimal while 70
    // must stay whole.
    struct Case {
        const char* typed;
        const char* sent; // nullptr: not a number
    };
    // Arabic digits are read like Latin ones and outer blanks are dropped: "٤.٥" gives 4.5 and "
    // 12 " gives 12. A leading minus is accepted, but a comma, an exponent or a trailing letter
    // makes the whole text no number instead of being cut off.
    const std::vector<Case> cases{
        {"70", "70"},
        {"4.5", "4.5"},
        {" 12 ", "12"},
        {"٧٠", "70"},
        {"٤.٥", "4.5"},
        {"١٢٣٤٥", "12345"},
        {"70.0", "70.0"},
        {"-5", "-5"},
        {"0", "0"},
        {"0.25", "0.25"},
        {"", nullptr},
        {"  ", nullptr},
        {"12a", nullptr},
        {"مية", nullptr},
        {"1,5", nullptr},
        {"1e3", nullptr}, // plain decimals only
        // The Arabic decimal separator is no digit: such a text is not a number.
        {"٤٫٥", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<LabNumber> number = typedNumber(QString::fromUtf8(c.typed));
        // Empty and blank texts belong to this group too: they give no number, not zero.
        if (!c.sent) {
            EXPECT_FALSE(number.has_value());
            continue;
        }
        ASSERT_TRUE(number.has_value());
        EXPECT_EQ(dumped(jsonOf(*number)), c.sent);
    }
}

// --- the ranges the editor works on ---

TEST(CatalogRanges, TheWomensAndTheChildrensRangeAreTheFirstOfTheirKind) {
    // The expected values are positions in the row's own array. Elements that are no ranges still
    // count as places, so in the case that starts with "junk" the women's range is 1 and the
    // children's is 2.
    struct Case {
        const char* ranges;
        std::optional<std::size_t> women;
        std::optional<std::size_t> children;
    };
    // What makes a children's range is a present age_max, even one written as text like "12"; an
    // age_max of null counts as no limit. So in the fifth case the female range with the null age
    // is the women's one, at 2, and the first element with an age, at 0, is the children's.
    const std::vector<Case> cases{
        {R"([])", std::nullopt, std::nullopt},
        {R"([{"sex":"male","low":13,"high":17}])", std::nullopt, std::nullopt},
        {R"([{"sex":"male"},{"sex":"female","low":12},{"sex":"female","low":11}])", 1,
         std::nullopt},
        // A female range with an age limit is the children's range, not the women's.
        {R"([{"sex":"female","age_max":12,"low":1},{"sex":"female","low":12}])", 1, 0},
        {R"([{"age_max":5},{"sex":"male","age_max":12},{"sex":"female","age_max":null}])", 2, 0},
        {R"(["junk",{"sex":"female"},{"age_max":"12"}])", 1, 2},
        {R"({"sex":"female"})", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranges);
        // The last case is an object where a list is expected; it must give neither range, not
        // fail.
        const LabTest::EditedRanges found =
            LabTest(Json{{"ranges", json(c.ranges)}}).editedRanges();
        EXPECT_EQ(found.women, c.women);
        EXPECT_EQ(found.children, c.children);
    }
}

// Builds a form that passes the name check, since "Hb" has two characters, so a result depends
// only on what the case itself changes.
TestForm formWith(std::function<void(TestForm&)> change) {
    TestForm form;
    form.name = u"Hb"_s;
    change(form);
    return form;
}

// The merge takes the first women's and the first children's range out of the old list, rewrites
// them from the form and puts them back at the two ends. What lies between keeps its order and
// content.
TEST(CatalogRanges, TheMergePutsChildrenFirstTheOthersUnchangedAndWomenLast) {
    struct Case {
        const char* name;
        const char* old; // nullptr: the row has no ranges
        std::function<void(TestForm&)> typed;
        const char* sent;
    };
    // Range 3 is the children's because it has an age limit, although its sex is male, and range 2
    // is the women's. Ranges 1 and 4 belong to neither field group and must come through each
    // merge as they are.
    const char* mixed = R"([{"id":1,"sex":"male","low":13,"high":17,"method":"HPLC"},
        {"id":2,"sex":"female","low":12,"high":15,"note":"non-pregnant"},
        {"id":3,"age_max":12,"low":11,"high":14,"sex":"male"},
        {"id":4,"low":1,"high":2}])";
    // These forms start empty, not from the old row, so a field a case does not set counts as
    // emptied by the user. That is why mixed with nothing typed loses ranges 2 and 3 and sends
    // only 1 and 4.
    const std::vector<Case> cases{
        {"nothing typed, no ranges", nullptr, [](TestForm&) {}, "[]"},
        {"a new women's range goes last", R"([{"id":1,"sex":"male","low":13}])",
         [](TestForm& f) { f.womenLow = u"12"_s; },
         R"([{"id":1,"sex":"male","low":13},{"sex":"female","low":12,"high":null}])"},
        {"a new children's range goes first", R"([{"id":1,"sex":"male","low":13}])",
         [](TestForm& f) {
             // The low limit stays empty, so it is sent as null; one limit is enough for the range
             // to be saved.
             f.childAge = u"١٢"_s;
             f.childHigh = u"4.5"_s;
         },
         R"([{"age_max":12,"low":null,"high":4.5},{"id":1,"sex":"male","low":13}])"},
        {"both edited keep their ids and other keys, the others keep their order", mixed,
         [](TestForm& f) {
             // Only age_max, low and high of range 3 and low and high of range 2 are replaced. The
             // sex of the one and the note of the other have no field here and must survive; the
             // order 1, 2, 3, 4 becomes 3, 1, 4, 2.
             f.womenLow = u"11.5"_s;
             f.womenHigh = u"15"_s;
             f.childAge = u"10"_s;
             f.childLow = u"10"_s;
             f.childHigh = u"13"_s;
         },
         R"([{"id":3,"age_max":10,"low":10,"high":13,"sex":"male"},)"
         R"({"id":1,"sex":"male","low":13,"high":17,"method":"HPLC"},{"id":4,"low":1,"high":2},)"
         R"({"id":2,"sex":"female","low":11.5,"high":15,"note":"non-pregnant"}])"},
        {"emptied women's and children's ranges are dropped", mixed, [](TestForm&) {},
         R"([{"id":1,"sex":"male","low":13,"high":17,"method":"HPLC"},{"id":4,"low":1,"high":2}])"},
        {"an age without limits drops the children's range", mixed,
         [](TestForm& f) {
             // The women's limits are typed again with their old values, so the children's range
             // is the only one that this case drops.
             f.childAge = u"12"_s;
             f.womenLow = u"12"_s;
             f.womenHigh = u"15"_s;
         },
         R"([{"id":1,"sex":"male","low":13,"high":17,"method":"HPLC"},{"id":4,"low":1,"high":2},)"
         R"({"id":2,"sex":"female","low":12,"high":15,"note":"non-pregnant"}])"},
        {"limits without an age save no children's range",
         R"([{"id":3,"age_max":12,"low":11,"high":14}])",
         [](TestForm& f) {
             // The old range had an age of 12, but the emptied age field wins: the old age is not
             // used to fill the gap, and the list ends up empty.
             f.childLow = u"11"_s;
             f.childHigh = u"14"_s;
         },
         "[]"},
        {"a female range with an age limit is edited as the children's",
         R"([{"id":7,"sex":"female","age_max":12,"low":10,"high":13},{"id":8,"sex":"female","low":12}])",
         [](TestForm& f) {
             // Range 7 fits both kinds by its sex, but its age limit makes it the children's. The
             // women's fields therefore work on range 8, whose missing high is written as null.
             f.childAge = u"12"_s;
             f.childLow = u"10"_s;
             f.childHigh = u"13"_s;
             f.womenLow = u"12"_s;
         },
         R"([{"id":7,"sex":"female","age_max":12,"low":10,"high":13},)"
         R"({"id":8,"sex":"female","low":12,"high":null}])"},
        {"a second female range stays where it was",
         R"([{"id":1,"sex":"female","low":12},{"id":2,"sex":"female","low":11}])",
         [](TestForm& f) { f.womenHigh = u"16"_s; },
         R"([{"id":2,"sex":"female","low":11},{"id":1,"sex":"female","low":null,"high":16}])"},
        {"elements that are no ranges are kept", R"(["x",null,{"sex":"female","low":1}])",
         [](TestForm&) {}, R"(["x",null])"},
        {"ranges that are no list count as none", R"({"sex":"female"})",
         [](TestForm& f) { f.womenHigh = u"3"_s; }, R"([{"sex":"female","low":null,"high":3}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LabTest old(c.old ? Json{{"ranges", json(c.old)}} : Json());
        // A case without old ranges passes a null test, which is how a new test is saved; the
        // others pass a row that holds nothing but its ranges.
        EXPECT_EQ(dumped(rangesOf(testChanges(c.old ? &old : nullptr, formWith(c.typed)))), c.sent);
    }
}

// Goes the whole way from the row through the editor's texts and back to the body. A value that
// loses its form as text, such as 15.0 turned into 15, would change the stored range although the
// user touched nothing.
TEST(CatalogRanges, OpeningAndSavingATestUnchangedKeepsEveryRange) {
    // Each row's ranges, and what a save without a change sends: the same ranges with the
    // children's first and the women's last.
    struct Case {
        const char* ranges;
        const char* saved;
    };
    // In the second case the ids 2, 1, 3, 4 are sent as 3, 1, 4, 2. In the third the female range
    // with an age of 6 is the children's, and the later range with an age of 16 is an ordinary one
    // that stays in the middle.
    const std::vector<Case> cases{
        {R"([{"id":1,"sex":"male","low":13,"high":17},{"id":2,"sex":"female","low":12,"high":15}])",
         R"([{"id":1,"sex":"male","low":13,"high":17},{"id":2,"sex":"female","low":12,"high":15}])"},
        {R"([{"id":2,"sex":"female","low":12.5,"high":15.0,"x":[1]},{"id":1,"low":4},)"
         R"({"id":3,"age_max":12,"low":-1,"high":null,"sex":"male"},{"id":4,"sex":"male"}])",
         R"([{"id":3,"age_max":12,"low":-1,"high":null,"sex":"male"},{"id":1,"low":4},)"
         R"({"id":4,"sex":"male"},{"id":2,"sex":"female","low":12.5,"high":15.0,"x":[1]}])"},
        {R"([{"sex":"female","age_max":6,"low":0.5,"high":2},{"sex":"female","low":1,"high":3},)"
         R"({"age_max":16,"low":7}])",
         R"([{"sex":"female","age_max":6,"low":0.5,"high":2},{"age_max":16,"low":7},)"
         R"({"sex":"female","low":1,"high":3}])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ranges);
        Json row = json(R"({"id":9,"name":"Hb"})");
        row["ranges"] = json(c.ranges);
        const LabTest opened(row);
        const Json first = bodyOf(testChanges(&opened, startingForm(&opened)));
        EXPECT_EQ(dumped(first.at("ranges")), c.saved);
        // The same count before and after shows that no range was dropped or doubled by the move.
        EXPECT_EQ(first.at("ranges").size(), row.at("ranges").size());
        // Saved again as the server gave it back: nothing moves any more.
        row["ranges"] = first.at("ranges");
        // The merge has to be stable: with the children's range already first and the women's
        // last, a second save must send the same list.
        const LabTest again(row);
        EXPECT_EQ(dumped(bodyOf(testChanges(&again, startingForm(&again))).at("ranges")), c.saved);
    }
}

// --- the editor's starting texts ---

TEST(CatalogEditorTexts, FieldsStartFromTheRow) {
    // The row mixes number forms on purpose: the price is text, some limits are whole and others
    // decimal, and one is null. Its second female range has an age limit, so it fills the
    // children's fields and not the women's.
    const LabTest row(json(R"({"id":5,"name":"Hemoglobin","unit":"g/dL","ref_low":13,
        "ref_high":17.5,"critical_low":7,"critical_high":null,"expected":"Negative",
        "aliases":"Hb, HGB","code":"HGB","price":"120","discount_percent":12.5,
        "is_available":false,"ranges":[{"sex":"male","low":13},{"sex":"female","low":12,"high":15.5},
        {"sex":"female","age_max":12,"low":11}]})"));
    const TestForm form = startingForm(&row);
    EXPECT_EQ(form.name, u"Hemoglobin"_s);
    EXPECT_EQ(form.unit, u"g/dL"_s);
    EXPECT_EQ(form.refLow, u"13"_s);
    EXPECT_EQ(form.refHigh, u"17.5"_s);
    EXPECT_EQ(form.criticalLow, u"7"_s);
    // A null limit opens as an empty field, and so does the absent high limit of the children's
    // range below.
    EXPECT_EQ(form.criticalHigh, QString());
    EXPECT_EQ(form.expected, u"Negative"_s);
    EXPECT_EQ(form.aliases, u"Hb, HGB"_s);
    EXPECT_EQ(form.code, u"HGB"_s);
    EXPECT_EQ(form.price, u"120"_s);
    EXPECT_EQ(form.discount, u"12.5"_s);
    EXPECT_EQ(form.womenLow, u"12"_s);
    EXPECT_EQ(form.womenHigh, u"15.5"_s);
    EXPECT_EQ(form.childAge, u"12"_s);
    EXPECT_EQ(form.childLow, u"11"_s);
    EXPECT_EQ(form.childHigh, QString());
    EXPECT_FALSE(form.available);

    // A new test has no row: a null pointer gives the default form, which is switched to
    // available.
    EXPECT_EQ(startingForm(nullptr), TestForm());
    EXPECT_TRUE(TestForm().available);
}

TEST(CatalogEditorTexts, TheDiscountStartsEmptyWhenZeroAndAvailabilityOnWhenAbsent) {
    struct Case {
        const char* row;
        const char* discount;
        bool available;
    };
    // Zero opens as an empty field whether it is written 0, 0.0 or "0". Availability is compared
    // with false itself, so null, a missing key and even the number 0 leave it on.
    const std::vector<Case> cases{
        {R"({"name":"x"})", "", true},
        {R"({"name":"x","discount_percent":0,"is_available":true})", "", true},
        {R"({"name":"x","discount_percent":0.0,"is_available":null})", "", true},
        {R"({"name":"x","discount_percent":"0"})", "", true},
        {R"({"name":"x","discount_percent":10,"is_available":false})", "10", false},
        {R"({"name":"x","discount_percent":"15"})", "15", true},
        // Only false itself switches availability off.
        {R"({"name":"x","is_available":0})", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const LabTest row(json(c.row));
        const TestForm form = startingForm(&row);
        EXPECT_EQ(form.discount, QString::fromUtf8(c.discount));
        EXPECT_EQ(form.available, c.available);
    }
    // Aliases can also come as a list; the editor has one text field for them, so they are joined
    // with a comma and a blank.
    const LabTest listed(json(R"({"aliases":["sugar","FBS"]})"));
    EXPECT_EQ(startingForm(&listed).aliases, u"sugar, FBS"_s);
}

// --- the checks before a save ---

TEST(CatalogSaveChecks, ANameUnderTwoCharactersDropsTheSaveSilently) {
    for (const char* name : {"", " ", "a", " أ ", "\t٥\n"}) {
        SCOPED_TRACE(name);
        TestForm form;
        form.name = QString::fromUtf8(name);
        form.price = u"not a number"_s; // the name is checked first
        EXPECT_EQ(checkForm(form), SaveCheck::Drop);
    }
    // " سك " has exactly two characters once trimmed, the shortest name that is sent.
    for (const char* name : {"ab", " سك ", "T4"}) {
        SCOPED_TRACE(name);
        TestForm form;
        form.name = QString::fromUtf8(name);
        EXPECT_EQ(checkForm(form), SaveCheck::Send);
    }
}

TEST(CatalogSaveChecks, EachOfTheTenNumberFieldsRefusesAText) {
    // Pointers to members let one loop put the same texts into each field in turn. A number field
    // added to the form needs an entry here to be covered.
    const std::vector<std::pair<const char*, QString TestForm::*>> fields{
        {"ref_low", &TestForm::refLow},
        {"ref_high", &TestForm::refHigh},
        {"critical_low", &TestForm::criticalLow},
        {"critical_high", &TestForm::criticalHigh},
        {"price", &TestForm::price},
        {"women low", &TestForm::womenLow},
        {"women high", &TestForm::womenHigh},
        {"child age", &TestForm::childAge},
        {"child low", &TestForm::childLow},
        {"child high", &TestForm::childHigh},
    };
    for (const auto& [name, member] : fields) {
        SCOPED_TRACE(name);
        for (const char* bad : {"12a", "١٢ج", "٤٫٥", "-"}) {
            // A fresh form each time, so the one bad text is the only reason for a refusal.
            TestForm form = formWith([](TestForm&) {});
            form.*member = QString::fromUtf8(bad);
            EXPECT_EQ(checkForm(form), SaveCheck::NotANumber) << bad;
        }
        // Empty and blank fields pass, as they mean that there is no limit; only a text that is
        // present and cannot be read stops the save.
        for (const char* good : {"", "  ", "١٢", "4.5", " -3 "}) {
            TestForm form = formWith([](TestForm&) {});
            form.*member = QString::fromUtf8(good);
            EXPECT_EQ(checkForm(form), SaveCheck::Send) << good;
        }
    }
    // The discount is not checked: it goes as 0.
    TestForm discount = formWith([](TestForm& f) { f.discount = u"عشرة"_s; });
    // An unreadable discount must not block the save, unlike the ten fields above.
    EXPECT_EQ(checkForm(discount), SaveCheck::Send);
    EXPECT_EQ(notANumberText(), u"يوجد حد مكتوب ليس رقمًا. لم يُحفظ شيء."_s);
}

// --- the body ---

TEST(CatalogBody, KeysGoInOrderWithNullsForEmptyFields) {
    // Only the name is given, and it is sent trimmed. The other fields still appear in the body:
    // texts and limits as null, ranges as an empty list, the discount as 0 and availability as
    // true.
    TestForm empty;
    empty.name = u"  سكر صائم "_s;
    EXPECT_EQ(dumped(bodyOf(testChanges(nullptr, empty))),
              R"({"expected":null,"aliases":null,"code":null,"ranges":[],"name":"سكر صائم",)"
              R"("unit":null,"ref_low":null,"ref_high":null,"critical_low":null,)"
              R"("critical_high":null,"price":null,"discount_percent":0,"is_available":true})");

    // Blanks around texts go, Arabic digits become Latin ones, and 40.0 keeps its decimal. The
    // single women's limit is enough to add a range, with null for its high side.
    TestForm full;
    full.name = u"Glucose"_s;
    full.unit = u" mg/dL "_s;
    full.refLow = u"70"_s;
    full.refHigh = u"١١٠"_s;
    full.criticalLow = u"40.0"_s;
    full.criticalHigh = u" 4.5 "_s;
    full.expected = u" Negative "_s;
    full.aliases = u" FBS, سكر "_s;
    full.code = u" GLU "_s;
    full.price = u"١٥٠.٥"_s;
    full.discount = u"١٠"_s;
    full.available = false;
    full.womenLow = u"65"_s;
    EXPECT_EQ(dumped(bodyOf(testChanges(nullptr, full))),
              R"({"expected":"Negative","aliases":"FBS, سكر","code":"GLU",)"
              R"("ranges":[{"sex":"female","low":65,"high":null}],"name":"Glucose",)"
              R"("unit":"mg/dL","ref_low":70,"ref_high":110,"critical_low":40.0,)"
              R"("critical_high":4.5,"price":150.5,"discount_percent":10,"is_available":false})");
}

TEST(CatalogBody, TheDiscountIsZeroWhenEmptyOrNoNumber) {
    // A text is taken as a whole or not at all: "10%" gives 0, not 10. Valid numbers keep the form
    // they were typed in, so 12.0 stays 12.0.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"", "0"},    {"  ", "0"},    {"عشرة", "0"},    {"10%", "0"}, {"10", "10"},
        {"١٠", "10"}, {"7.5", "7.5"}, {"12.0", "12.0"}, {"0", "0"},
    };
    for (const auto& [typed, sent] : cases) {
        SCOPED_TRACE(typed);
        TestForm form = formWith([](TestForm&) {});
        form.discount = QString::fromUtf8(typed);
        EXPECT_EQ(dumped(bodyOf(testChanges(nullptr, form)).at("discount_percent")), sent);
    }
    // A test saved with a discount of 0 opens with an empty field and goes back as 0.
    const LabTest row(json(R"({"id":3,"name":"CBC","price":100,"discount_percent":0})"));
    // Zero becomes an empty field and the empty field becomes zero again, so opening and saving
    // such a test changes nothing.
    EXPECT_EQ(dumped(bodyOf(testChanges(&row, startingForm(&row))).at("discount_percent")), "0");
}

// --- the row's texts ---

TEST(CatalogRowTexts, TheSubtitleWritesRangesPriceAndCriticalLimits) {
    struct Case {
        const char* row;
        QString subtitle;
    };
    // A missing limit is written as a dash, and a missing price as its own words even when a
    // discount is present. A discount that is 0 or no number leaves just the price. A discount of
    // 10.0 is shown as 10, while a final price of 90.0 keeps its decimal. The critical part
    // appears once either of its limits is present.
    const std::vector<Case> cases{
        {R"({"ref_low":70})", u"الطبيعي "_s + v("70") + u" – — · من غير سعر"_s},
        {R"({"ref_low":70,"ref_high":110,"price":50})",
         u"الطبيعي "_s + v("70") + u" – "_s + v("110") + u" · "_s + v("50") + u" ج"_s},
        {R"({"ranges":[{"sex":"male","low":13,"high":17},{"sex":"female","low":12,"high":15}]})",
         u"رجال "_s + v("13") + u" – "_s + v("17") + u" · سيدات "_s + v("12") + u" – "_s + v("15") +
             u" · من غير سعر"_s},
        {R"({"ranges":[{"low":1},{"age_max":12,"sex":"child","high":4.5}]})",
         u"كبار "_s + v("1") + u" – — · كبار — – "_s + v("4.5") + u" · من غير سعر"_s},
        // The ranges show only while both adult limits are absent.
        {R"({"ref_high":5,"ranges":[{"sex":"male","low":1}]})",
         u"الطبيعي — – "_s + v("5") + u" · من غير سعر"_s},
        {R"({"ranges":[]})", u"الطبيعي — – — · من غير سعر"_s},
        {R"({"ref_low":null,"ref_high":null,"ranges":null})", u"الطبيعي — – — · من غير سعر"_s},
        {R"({"price":100,"discount_percent":10,"final_price":90})",
         u"الطبيعي — – — · الأساسي "_s + v("100") + u" ج · خصم "_s + v("10") + u"% · بعد الخصم "_s +
             v("90") + u" ج"_s},
        {R"({"price":100,"discount_percent":10.0,"final_price":90.0})",
         u"الطبيعي — – — · الأساسي "_s + v("100") + u" ج · خصم "_s + v("10") + u"% · بعد الخصم "_s +
             v("90.0") + u" ج"_s},
        {R"({"price":"80","discount_percent":"12.5","final_price":70})",
         u"الطبيعي — – — · الأساسي "_s + v("80") + u" ج · خصم "_s + v("12.5") +
             u"% · بعد الخصم "_s + v("70") + u" ج"_s},
        {R"({"price":100,"discount_percent":0,"final_price":100})",
         u"الطبيعي — – — · "_s + v("100") + u" ج"_s},
        {R"({"price":100,"discount_percent":"خصم"})", u"الطبيعي — – — · "_s + v("100") + u" ج"_s},
        {R"({"price":null,"discount_percent":10,"final_price":90})",
         u"الطبيعي — – — · من غير سعر"_s},
        {R"({"critical_low":40})", u"الطبيعي — – — · من غير سعر · حرج "_s + v("40") + u" / —"_s},
        {R"({"critical_high":400,"critical_low":null})",
         u"الطبيعي — – — · من غير سعر · حرج — / "_s + v("400")},
        {R"({"ref_low":3.5,"ref_high":5.1,"price":60,"critical_low":2.5,"critical_high":6.5})",
         u"الطبيعي "_s + v("3.5") + u" – "_s + v("5.1") + u" · "_s + v("60") + u" ج · حرج "_s +
             v("2.5") + u" / "_s + v("6.5")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(rowSubtitle(LabTest(json(c.row))), c.subtitle);
    }
}

TEST(CatalogRowTexts, TheTitleAddsTheUnitAndAvailabilityIsOnUnlessFalse) {
    // Name and unit are wrapped separately, each in its own direction, so a Latin unit does not
    // disturb the order of an Arabic title. Without a unit the brackets go too.
    EXPECT_EQ(rowTitle(LabTest(json(R"({"name":"Glucose","unit":"mg/dL"})"))),
              rtl(u"Glucose"_s) + u" ("_s + ltr(u"mg/dL"_s) + u')');
    EXPECT_EQ(rowTitle(LabTest(json(R"({"name":"سكر","unit":null})"))), rtl(u"سكر"_s));
    // A missing key and null both mean available; only an explicit false turns it off.
    EXPECT_TRUE(LabTest(json(R"({})")).available());
    EXPECT_TRUE(LabTest(json(R"({"is_available":null})")).available());
    EXPECT_TRUE(LabTest(json(R"({"is_available":true})")).available());
    EXPECT_FALSE(LabTest(json(R"({"is_available":false})")).available());
}

} // namespace
} // namespace zuvo::lab::catalog
