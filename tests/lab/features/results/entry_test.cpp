/*
 * Runs the entry of results from the button on the results screen through the dialog to the
 * request that saves it, and checks what is sent. Each test sets the server's answers first, then
 * opens the screen and presses the button, which asks for the catalogue and the suggested tests
 * before the dialog appears. The button is disabled while an entry runs, so most waits for it to
 * be enabled again mean that the entry is over. The number of GETs for the values tells whether
 * the screen has reloaded.
 */
#include "tests/lab/features/results/results_fixture.h"

#include "ui/src/common/form_field.h"
#include "ui/src/common/ltr.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

namespace zuvo::lab {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;
using std::chrono::milliseconds;

// The ids give the dialog's fields their keys, entry_1 to entry_4. Only the CBC has a unit and a
// range.
const char* const kCatalogue = R"({"data": [
    {"id": 1, "name": "CBC", "unit": "g/dL", "ref_low": 12, "ref_high": 16},
    {"id": 2, "name": "سكر صائم"},
    {"id": 3, "name": "TSH"},
    {"id": 4, "name": "Ferritin"}]})";

// A value row names its test instead of giving the test's id: value 5 belongs to the CBC, test 1,
// and value 6 to TSH, test 3. A removal therefore carries 5 while a new CBC value carries 1. One
// value is text and the other a number, and one is a draft and the other approved, so both kinds
// are covered.
const char* const kValues = R"([
    {"id": 5, "test": "CBC", "value": "12", "status": "draft", "flag": "normal"},
    {"id": 6, "test": "TSH", "value": 2, "status": "approved", "flag": "normal"}])";

struct EntryCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    Answer suggested;
    QStringList offered;              // the fields' keys, in order
    // A map is sorted by its keys, so entry_2 is typed into before entry_4 even where a case lists
    // them the other way round.
    std::map<QString, QString> typed; // key -> text typed over the field's start
    bool save = true;                 // "حفظ كمسودة", else "رجوع"
    std::string body;                 // the PUT's exact text; empty: nothing is sent
};

// GoogleTest picks this up by the argument's type and shows the case's name in its output instead
// of the raw bytes of the struct.
void PrintTo(const EntryCase& c, std::ostream* os) {
    *os << c.name;
}

class EntryTest : public ResultsFixture, public ::testing::WithParamInterface<EntryCase> {
protected:
    // Kept in the order found and not sorted, since the result is compared as a list and a field
    // out of place has to fail.
    QStringList keys(QDialog* dialog) const {
        QStringList out;
        for (FormField* f : dialog->findChildren<FormField*>())
            out.append(f->objectName());
        return out;
    }
};

const QString kPut = u"PUT"_s;

TEST_P(EntryTest, OffersTheTestsAndSendsOnlyWhatChanged) {
    const EntryCase& c = GetParam();
    server().on(u"GET"_s, testsPath, Answer::json(json(kCatalogue)));
    server().on(u"GET"_s, suggestedPath, c.suggested);
    // Set up even for the cases that send nothing, so an unwanted PUT would get a normal answer
    // and then show in the count.
    server().on(kPut, valuesPath, Answer::json(json("{}")));
    open("technician", json(kValues));
    // The pointer is used again after the save, so the test relies on the button outliving the
    // reload.
    auto* enter = named<QPushButton>(u"enterResultsButton"_s);
    ASSERT_TRUE(click(enter));
    QDialog* dialog = openDialog(screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"إدخال النتائج"_s);
    EXPECT_EQ(keys(dialog), c.offered);
    for (const auto& [key, text] : c.typed) {
        auto* f = findByName<FormField>(dialog, key);
        ASSERT_NE(f, nullptr) << key.toStdString();
        ASSERT_TRUE(typeText(f->input(), text));
    }
    click(findByName<QAbstractButton>(dialog, c.save ? u"saveDraftButton"_s : u"backButton"_s));
    // With no request to wait for, the enabled button marks the end of the entry. The single GET
    // is the screen's first load: without a save there is no reload.
    if (c.body.empty()) {
        ASSERT_TRUE(waitUntil([&] { return enter->isEnabled(); }));
        EXPECT_EQ(count(kPut, valuesPath), 0);
        EXPECT_EQ(count(u"GET"_s, valuesPath), 1);
        return;
    }
    ASSERT_TRUE(reloadedTo(2));
    // The body is compared as text, so the order of the keys and of the values counts too.
    EXPECT_EQ(body(kPut, valuesPath), c.body);
    EXPECT_TRUE(waitUntil([&] { return enter->isEnabled(); }));
}

// Takes the whole response body, "data" included, so that a case can also give an answer of the
// wrong shape.
Answer suggestions(const char* ids) {
    return Answer::json(json(ids));
}

// The whole catalogue is offered when the suggestions are empty, fail or are not a list. Otherwise
// the suggested tests are joined by those that have a value: [2] gives entry_1, entry_2 and
// entry_3, and [2, "4"], with one id as text, gives all four.
const QStringList kAll{u"entry_1"_s, u"entry_2"_s, u"entry_3"_s, u"entry_4"_s};

// Only fields whose text differs from the stored one count. New text goes out trimmed under the
// test's id, and Arabic digits are turned into ASCII ones. An emptied field removes a draft by the
// value's id, 5 for the CBC, but an emptied approved value, such as TSH, is left alone. When
// nothing remains to send there is no PUT, and when there is one it carries both lists, even if
// one of them is empty.
INSTANTIATE_TEST_SUITE_P(
    Rules, EntryTest,
    ::testing::Values(
        EntryCase{"unchanged", suggestions(R"({"data": []})"), kAll, {}, true, ""},
        EntryCase{"emptied_draft",
                  suggestions(R"({"data": []})"),
                  kAll,
                  {{u"entry_1"_s, u"  "_s}},
                  true,
                  R"({"values":[],"remove":[5]})"},
        EntryCase{"emptied_approved",
                  suggestions(R"({"data": []})"),
                  kAll,
                  {{u"entry_3"_s, QString()}},
                  true,
                  ""},
        // "١٢" differs from the stored "12" as text, and goes in ASCII digits.
        EntryCase{"arabic_indic_digits",
                  suggestions(R"({"data": []})"),
                  kAll,
                  {{u"entry_1"_s, u"١٢"_s}},
                  true,
                  R"({"values":[{"test_id":1,"value":"12"}],"remove":[]})"},
        EntryCase{
            "new_values_trimmed_in_field_order",
            suggestions(R"({"data": []})"),
            kAll,
            {{u"entry_4"_s, u" 30 "_s}, {u"entry_2"_s, u"٩٥٫٥"_s.replace(u"٫"_s, u"."_s)}},
            true,
            R"({"values":[{"test_id":2,"value":"95.5"},{"test_id":4,"value":"30"}],"remove":[]})"},
        EntryCase{"new_value_beside_an_emptied_draft",
                  suggestions(R"({"data": []})"),
                  kAll,
                  {{u"entry_1"_s, QString()}, {u"entry_3"_s, u"سلبي"_s}},
                  true,
                  R"({"values":[{"test_id":3,"value":"سلبي"}],"remove":[5]})"},
        EntryCase{"typed_then_back",
                  suggestions(R"({"data": []})"),
                  kAll,
                  {{u"entry_2"_s, u"90"_s}},
                  false,
                  ""},
        // Suggested tests, plus those the order already has a value under.
        EntryCase{"suggested_tests", suggestions(R"({"data": [2, "4"]})"), kAll, {}, true, ""},
        EntryCase{"suggested_and_valued",
                  suggestions(R"({"data": [2]})"),
                  {u"entry_1"_s, u"entry_2"_s, u"entry_3"_s},
                  {{u"entry_2"_s, u"88"_s}},
                  true,
                  R"({"values":[{"test_id":2,"value":"88"}],"remove":[]})"},
        EntryCase{"suggested_request_fails",
                  Answer::json(json(R"({"message": "x"})"), 500),
                  kAll,
                  {},
                  true,
                  ""},
        EntryCase{
            "suggested_answer_not_a_list", suggestions(R"({"data": "2"})"), kAll, {}, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

class EntryDialogTest : public ResultsFixture {};

TEST_F(EntryDialogTest, FieldsShowTheUnitTheRangeAndTheStoredValue) {
    server().on(u"GET"_s, testsPath, Answer::json(json(kCatalogue)));
    // Only the CBC is suggested; the TSH field checked below is there because the order already
    // has a value for it.
    server().on(u"GET"_s, suggestedPath, suggestions(R"({"data": [1]})"));
    open("owner", json(kValues));
    click(named<QPushButton>(u"enterResultsButton"_s));
    QDialog* dialog = openDialog(screen.get());
    ASSERT_NE(dialog, nullptr);
    auto* cbc = findByName<FormField>(dialog, u"entry_1"_s);
    ASSERT_NE(cbc, nullptr);
    EXPECT_EQ(cbc->text(), u"12"_s);
    // Name and unit get their own direction marks, so the expected label has to be built from the
    // same wrapped pieces.
    EXPECT_EQ(findByName<QLabel>(cbc, u"label"_s)->text(),
              rtl(u"CBC"_s) + u" ("_s + ltr(u"g/dL"_s) + u")"_s);
    EXPECT_NE(findByText<QLabel>(cbc, u"الطبيعي "_s + ltr(u"12 – 16"_s)), nullptr);
    // The stored value is the number 2 and is shown as plain text.
    EXPECT_EQ(findByName<FormField>(dialog, u"entry_3"_s)->text(), u"2"_s);
    // Closing the dialog and waiting for the button lets the entry finish before the fixture is
    // taken down.
    dialog->reject();
    EXPECT_TRUE(
        waitUntil([&] { return named<QPushButton>(u"enterResultsButton"_s)->isEnabled(); }));
}

// An empty catalogue is no failure: the dialog still opens, with a hint in place of the fields,
// and saving it sends nothing.
TEST_F(EntryDialogTest, AnEmptyCatalogueSaysSo) {
    server().on(u"GET"_s, testsPath, Answer::json(json(R"({"data": []})")));
    server().on(u"GET"_s, suggestedPath, suggestions(R"({"data": []})"));
    open("technician", Json::array());
    click(named<QPushButton>(u"enterResultsButton"_s));
    QDialog* dialog = openDialog(screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(findByText<QLabel>(dialog, u"أضف التحاليل إلى الكتالوج أولًا."_s), nullptr);
    click(findByName<QAbstractButton>(dialog, u"saveDraftButton"_s));
    EXPECT_TRUE(
        waitUntil([&] { return named<QPushButton>(u"enterResultsButton"_s)->isEnabled(); }));
    EXPECT_EQ(count(kPut, valuesPath), 0);
}

TEST_F(EntryDialogTest, AFailedCatalogueIsShownAndOpensNoDialog) {
    server().on(u"GET"_s, testsPath,
                Answer::json(json(R"({"message": "الكتالوج غير متاح"})"), 500));
    open("technician", Json::array());
    click(named<QPushButton>(u"enterResultsButton"_s));
    ASSERT_TRUE(waitUntil([&] { return message() == u"الكتالوج غير متاح"_s; }));
    EXPECT_TRUE(screen->findChildren<QDialog*>().isEmpty());
    // The suggestions are not even asked for once the catalogue has failed.
    EXPECT_EQ(count(u"GET"_s, suggestedPath), 0);
}

TEST_F(EntryDialogTest, ASecondPressWhileTheEntryRunsStartsNothing) {
    // The delay keeps the catalogue request open, so the second press falls into the time before
    // the dialog exists.
    server().on(u"GET"_s, testsPath, Answer::json(json(kCatalogue)).after(milliseconds(200)));
    server().on(u"GET"_s, suggestedPath, suggestions(R"({"data": []})"));
    open("technician", json(kValues));
    auto* enter = named<QPushButton>(u"enterResultsButton"_s);
    ASSERT_TRUE(click(enter));
    // The button must be disabled by the press itself, before any answer has come.
    EXPECT_FALSE(enter->isEnabled());
    // Qt does not act on mouse presses on a disabled button, and that is what stops a second entry
    // here.
    QTest::mouseClick(enter, Qt::LeftButton);
    QDialog* dialog = openDialog(screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(enter->isEnabled());
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return enter->isEnabled(); }));
    // One catalogue request for two presses shows that the second started nothing.
    EXPECT_EQ(count(u"GET"_s, testsPath), 1);
    EXPECT_EQ(screen->findChildren<QDialog*>().size(), 0);
}

TEST_F(EntryDialogTest, AFailedSaveIsShownAndReloadsNothing) {
    server().on(u"GET"_s, testsPath, Answer::json(json(kCatalogue)));
    server().on(u"GET"_s, suggestedPath, suggestions(R"({"data": []})"));
    server().on(kPut, valuesPath, refusal(nullptr, "قيمة غير مقبولة"));
    open("technician", json(kValues));
    click(named<QPushButton>(u"enterResultsButton"_s));
    QDialog* dialog = openDialog(screen.get());
    ASSERT_NE(dialog, nullptr);
    // entry_2 has no stored value, so any text in it is a change and leads to a PUT.
    typeText(findByName<FormField>(dialog, u"entry_2"_s)->input(), u"90"_s);
    click(findByName<QAbstractButton>(dialog, u"saveDraftButton"_s));
    ASSERT_TRUE(waitUntil([&] { return message() == u"قيمة غير مقبولة"_s; }));
    EXPECT_EQ(count(kPut, valuesPath), 1);
    // Still the first load only: a refused save does not fetch the values again.
    EXPECT_EQ(count(u"GET"_s, valuesPath), 1);
}

} // namespace
} // namespace zuvo::lab
