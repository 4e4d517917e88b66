/*
 * Checks how a culture result is typed, kept and turned into JSON, first on the plain data and
 * then through the form itself. The data tests fill CultureTexts and CultureResults directly and
 * compare the serialized report or the list of entries. The form tests share a fixture with a
 * router and its view: open() starts askCulture and waits for the form, the accessors look widgets
 * up by object name on the current page, and saving or going back settles report. The accessors
 * find nothing once the form has closed, so they are of use only between opening and closing.
 */
#include "lab/features/results/culture_form.h"

#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "tests/support/core/outcome.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <memory>
#include <optional>
#include <vector>

namespace zuvo::lab {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

// Comparing serialized text instead of Json values makes the key order, and null as opposed to an
// empty string, part of what a test expects.
QString text(const Json& value) {
    return QString::fromUtf8(dumpJson(value));
}

// Row indices of the fixed panel.
constexpr int kMeropenem = 5;
constexpr int kAmikacin = 7;

// Each expected string is the whole body, so a missing or extra key fails as well. The no-growth
// case passes a typed organism, a count and two results and still expects null, null and an empty
// list, while the specimen and the notes go out as typed.
TEST(CultureReportTest, SendsTheSevenKeysInOrderWithEmptyTextsAsNull) {
    CultureResults two;
    two.set(u"Meropenem"_s, u"I"_s);
    two.set(u"Amikacin"_s, u"R"_s);
    struct Case {
        const char* what;
        CultureTexts texts;
        CultureResults results;
        QString expected;
    };
    // The texts are given by position: test, growth, specimen, organism, count, notes. That is
    // also the order of the first six JSON keys; the antibiotics come last, from the separate
    // results.
    const std::vector<Case> cases = {
        {"everything typed, trimmed",
         {u"  Urine culture "_s, true, u" بول "_s, u" E. coli "_s, u" >100,000 CFU/mL "_s,
          u" عينة\nثانية "_s},
         two,
         uR"({"test":"Urine culture","growth":true,"specimen":"بول","organism":"E. coli","count":">100,000 CFU/mL","notes":"عينة\nثانية","antibiotics":[{"name":"Meropenem","result":"I"},{"name":"Amikacin","result":"R"}]})"_s},
        {"blank texts are null, no results an empty list",
         {u"مزرعة بول"_s, true, u"   "_s, u"E. coli"_s, {}, u" \n "_s},
         {},
         uR"({"test":"مزرعة بول","growth":true,"specimen":null,"organism":"E. coli","count":null,"notes":null,"antibiotics":[]})"_s},
        {"no growth: the hidden organism, count and results are not reported",
         {u"Urine culture"_s, false, u"بول"_s, u"E. coli"_s, u"10^5"_s, u"ملاحظة"_s},
         two,
         uR"({"test":"Urine culture","growth":false,"specimen":"بول","organism":null,"count":null,"notes":"ملاحظة","antibiotics":[]})"_s},
        {"no growth, nothing else typed",
         {u"ab"_s, false, {}, {}, {}, {}},
         {},
         uR"({"test":"ab","growth":false,"specimen":null,"organism":null,"count":null,"notes":null,"antibiotics":[]})"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An expectation, not an assertion, so one wrong body does not keep the later cases from
        // running.
        EXPECT_EQ(text(bodyOf(cultureReport(c.texts, c.results))), c.expected);
    }
}

TEST(CultureResultsTest, KeepsTheOrderOfEachNamesFirstResult) {
    struct Step {
        QString name;
        std::optional<QString> result; // absent: cleared
    };
    using Entries = QList<QPair<QString, QString>>;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Entries expected;
    };
    const QString mero = u"Meropenem"_s;
    const QString amik = u"Amikacin"_s;
    const QString cipro = u"Ciprofloxacin"_s;
    const std::vector<Case> cases = {
        {"a change keeps its place",
         {{mero, u"S"_s}, {amik, u"R"_s}, {mero, u"I"_s}},
         {{mero, u"I"_s}, {amik, u"R"_s}}},
        {"clearing removes the name",
         {{mero, u"S"_s}, {amik, u"R"_s}, {cipro, u"S"_s}, {amik, std::nullopt}},
         {{mero, u"S"_s}, {cipro, u"S"_s}}},
        {"choosing again after clearing puts it last",
         {{mero, u"S"_s}, {amik, u"R"_s}, {mero, std::nullopt}, {mero, u"R"_s}},
         {{amik, u"R"_s}, {mero, u"R"_s}}},
        {"clearing a name without a result changes nothing",
         {{amik, u"R"_s}, {mero, std::nullopt}},
         {{amik, u"R"_s}}},
        {"the same result twice stays one entry",
         {{mero, u"S"_s}, {mero, u"S"_s}},
         {{mero, u"S"_s}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty container, because names left by an earlier case would
        // already hold places and shift the order.
        CultureResults results;
        for (const Step& step : c.steps)
            results.set(step.name, step.result);
        EXPECT_EQ(results.entries(), c.expected);
        // The size has its own check so that it agrees with the entries after a clear: three names
        // set and one cleared must give 2.
        EXPECT_EQ(results.size(), c.expected.size());
    }
}

// askCulture over a results page of a small router, as the results page calls it.
class CultureFormTest : public ::testing::Test {
protected:
    // The direction is set for the whole application before any widget exists. A field that turns
    // out left to right must therefore have been made so on purpose.
    CultureFormTest() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        kit::RouteTable table;
        // Both routes build plain labels, so form() stays null until the form itself is the
        // current page.
        for (const char16_t* path : {u"/", u"/lab-results/7"})
            table.routes.push_back({QString::fromUtf16(path),
                                    [](const kit::PageContext&) { return new QLabel(u"page"_s); }});
        router = std::make_unique<kit::Router>(std::move(table), u"/"_s);
        view = std::make_unique<kit::RouterView>(router.get());
        view->resize(800, 1200);
        // Qt reports isVisible() as true only for widgets inside a shown window, so the visibility
        // checks in the tests need this call.
        view->show();
        // The results page lies over another page, so a pop too many would show.
        kit::detach(router->push(u"/lab-results/7"_s));
    }
    // The view was built on the router's raw pointer, so it goes first. Resetting both here also
    // keeps report alive while they go; by member order report, declared last, would be destroyed
    // before them.
    ~CultureFormTest() override {
        view.reset();
        router.reset();
    }

    // Needs a page other than the form on top, or the wait ends at once on the old form. A test
    // may call it again after the form has closed, since report is replaced each time. A failed
    // ASSERT leaves only this helper, and the test goes on.
    void open() {
        report = collect(askCulture(QPointer<kit::Router>(router.get())), view.get());
        ASSERT_TRUE(waitUntil([&] { return form() != nullptr; }));
    }

    // The cast gives null for any page of another type, so this also serves as the test for
    // whether the form is open.
    CultureForm* form() const { return qobject_cast<CultureForm*>(view->currentPage()); }
    // Searches anew on each call and only inside the form, so no pointer to a closed page is kept
    // and widgets of the pages below cannot match.
    template <class W = QWidget> W* named(const QString& name) const {
        return form() ? findByName<W>(form(), name) : nullptr;
    }
    // The key is the object name of the FormField around the line edit, not of the edit itself.
    QLineEdit* input(const QString& key) const {
        auto* field = named<FormField>(key);
        return field ? field->input() : nullptr;
    }
    QCheckBox* growth() const { return named<QCheckBox>(u"growth"_s); }
    // The name is put together from row and part: chip(5, u"S") looks for "antibiotic-5-S".
    QPushButton* chip(int row, const char16_t* result) const {
        return named<QPushButton>(u"antibiotic-"_s + QString::number(row) + u"-"_s +
                                  QString::fromUtf16(result));
    }
    // The part of the row now selected, empty when none is.
    QString chosen(int row) const {
        for (const char16_t* part : {u"S", u"I", u"R"})
            if (chip(row, part) && chip(row, part)->isChecked())
                return QString::fromUtf16(part);
        return {};
    }
    // The name labels are looked up inside their own row widget, because their object name,
    // "antibioticName", carries no row number.
    QString rowName(int row) const {
        auto* shown = named<QWidget>(u"antibiotic-"_s + QString::number(row));
        auto* label = shown ? shown->findChild<QLabel*>(u"antibioticName"_s) : nullptr;
        return label ? label->text() : QString();
    }
    // Counts upwards from row 0 until a number is missing, so it relies on the rows being numbered
    // without gaps.
    int rowCount() const {
        int rows = 0;
        while (named<QWidget>(u"antibiotic-"_s + QString::number(rows)))
            ++rows;
        return rows;
    }
    // A missing title reads as an empty string, which fails the comparison instead of crashing the
    // test.
    QString sectionTitle() const {
        auto* title = named<SectionTitle>(u"sectionTitle"_s);
        return title ? title->text() : QString();
    }
    QString message() const { return shownMessage(view.get()); }

    bool save() { return click(named<QPushButton>(u"saveButton"_s)); }
    // Saves and returns the report the form closed with.
    std::optional<Json> saved() {
        // The press only starts the closing, so the wait has to come before report is read. The
        // result is empty when the press fails, when the form does not close in time or when it
        // closes without a report; callers check has_value() first.
        if (!save() || !waitUntil([&] { return report.done(); }) || !report.get())
            return std::nullopt;
        return bodyOf(*report.get());
    }
    // "مضاد آخر" answered with name; absent: left with "رجوع".
    void addAntibiotic(std::optional<QString> name) {
        ASSERT_TRUE(click(named<QPushButton>(u"addAntibioticButton"_s)));
        // The QPointer turns null when the dialog is deleted, which is what the wait at the end of
        // this helper looks for.
        QPointer<QDialog> dialog = openDialog(view.get());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>(u"dialogTitle"_s)->text(), u"مضاد حيوي"_s);
        auto* field = findByName<FormField>(dialog, u"name"_s);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->findChild<QLabel*>(u"label"_s)->text(), u"الاسم"_s);
        if (name) {
            // The name is typed as given, blanks included, so any trimming seen in the rows is the
            // form's own work.
            ASSERT_TRUE(typeText(field->input(), *name));
            ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"confirmButton"_s)));
        } else {
            ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"backButton"_s)));
        }
        // Gone only after the form has had the answer.
        ASSERT_TRUE(waitUntil([&] { return dialog.isNull(); }));
    }

    std::unique_ptr<kit::Router> router;
    std::unique_ptr<kit::RouterView> view;
    // Two questions in one value: done() tells whether the form has ended, and the optional inside
    // tells whether it ended with a report or by going back.
    Outcome<std::optional<CultureReport>> report;
};

TEST_F(CultureFormTest, OpensEmptyWithGrowthOnAndTheFixedPanelInOrder) {
    open();
    auto* page = named<QLabel>(u"appBarTitle"_s);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->text(), u"نتيجة مزرعة"_s);
    for (const char16_t* key : {u"test", u"specimen", u"organism", u"count"})
        EXPECT_EQ(input(QString::fromUtf16(key))->text(), QString())
            << QString::fromUtf16(key).toStdString();
    EXPECT_EQ(named<QPlainTextEdit>(u"notes"_s)->toPlainText(), QString());
    EXPECT_TRUE(growth()->isChecked());
    EXPECT_EQ(growth()->text(), u"يوجد نمو"_s);
    // The application runs right to left, so these two fields must set their own direction, while
    // the culture's name below follows the application.
    EXPECT_EQ(input(u"organism"_s)->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(input(u"count"_s)->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(input(u"test"_s)->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(sectionTitle(), u"الحساسية للمضادات (0)"_s);

    ASSERT_EQ(rowCount(), 20);
    for (int row = 0; row < 20; ++row) {
        SCOPED_TRACE(row);
        // The label holds the name as wrapped by ltr(), so the expected text has to go through the
        // same call.
        EXPECT_EQ(rowName(row), ltr(fixedAntibiotics().at(row)));
        EXPECT_EQ(chosen(row), QString());
    }
    // The loop compares the rows with fixedAntibiotics() itself and would follow a changed list
    // without failing. Naming both ends ties the list to known values.
    EXPECT_EQ(fixedAntibiotics().first(), u"Amoxicillin/clavulanate"_s);
    EXPECT_EQ(fixedAntibiotics().last(), u"Piperacillin/tazobactam"_s);

    ASSERT_TRUE(click(named<QAbstractButton>(u"appBarBack"_s)));
    ASSERT_TRUE(waitUntil([&] { return report.done(); }));
    EXPECT_EQ(report.get(), std::nullopt) << "left by going back: nothing";
    EXPECT_EQ(router->location(), u"/lab-results/7"_s);
    // The two pages are "/" and the results page; one pop too many would leave 1.
    EXPECT_EQ(router->rootStack().size(), 2u);
}

// Saving needs a name of at least two characters after trimming: "  ب  " comes down to one and is
// refused, "ab" passes. The name is checked before the organism, and the organism only matters
// while growth is on.
TEST_F(CultureFormTest, RefusesToSaveWithoutANameOrWithGrowthAndNoOrganism) {
    struct Case {
        const char* what;
        QString name;
        bool growth;
        QString organism;
        QString refusal; // empty: saved
    };
    const std::vector<Case> cases = {
        // Each refusal differs from the one before, so the bar shows this case's message.
        {"one character after trimming", u"  ب  "_s, true, u"E. coli"_s, u"اكتب اسم المزرعة."_s},
        {"growth and a blank organism", u"Urine culture"_s, true, u"   "_s, u"اكتب الميكروب."_s},
        {"no name comes before no organism", {}, true, {}, u"اكتب اسم المزرعة."_s},
        {"two characters pass", u"ab"_s, true, u"E. coli"_s, {}},
        {"no growth needs no organism", u"ab"_s, false, {}, {}},
    };
    // All cases share one router, so each has to leave the form closed before the next open(). A
    // refused case therefore ends by going back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        ASSERT_TRUE(typeText(input(u"test"_s), c.name));
        // Three blanks are not empty in this sense, so the blank organism is really typed; only
        // the cases without any organism leave the field untouched.
        if (!c.organism.isEmpty()) {
            ASSERT_TRUE(typeText(input(u"organism"_s), c.organism));
        }
        // The form starts with growth on, so a click is needed only to turn it off.
        if (!c.growth) {
            ASSERT_TRUE(click(growth()));
        }
        // Uses save() and not saved(), because a refused form stays open and waiting for its
        // report would only run into the timeout.
        ASSERT_TRUE(save());
        if (c.refusal.isEmpty()) {
            ASSERT_TRUE(waitUntil([&] { return report.done(); }));
            ASSERT_TRUE(report.get().has_value());
            EXPECT_EQ(bodyOf(*report.get())["growth"], c.growth);
            // A default Json is null, which is what a report without growth must carry for the
            // organism.
            EXPECT_EQ(bodyOf(*report.get())["organism"],
                      c.growth ? Json(toStd(c.organism.trimmed())) : Json());
            EXPECT_EQ(router->rootStack().size(), 2u) << "the form has closed";
        } else {
            ASSERT_TRUE(waitUntil([&] { return message() == c.refusal; }))
                << message().toStdString();
            // Checked only after the message is up, when the form has already dealt with the
            // press.
            EXPECT_FALSE(report.done());
            EXPECT_NE(form(), nullptr) << "the page stays";
            ASSERT_TRUE(click(named<QAbstractButton>(u"appBarBack"_s)));
            ASSERT_TRUE(waitUntil([&] { return report.done(); }));
            EXPECT_EQ(report.get(), std::nullopt);
        }
    }
}

// Only the first of the two given names is used. The empty specimen shows that the second does not
// spill into the next field.
TEST_F(CultureFormTest, GivenTestNamesTheFirstStartsAsTheCulturesName) {
    kit::PageBuilder build = [](const kit::PageContext& page) -> QWidget* {
        return new CultureForm({u"مزرعة بول"_s, u"مزرعة دم"_s}, page);
    };
    // The form is pushed directly because open() has no way to pass test names. Its end is tracked
    // in shown, and the fixture's report takes no part.
    auto shown = collect(router->pushPage(std::move(build)), view.get());
    ASSERT_TRUE(waitUntil([&] { return form() != nullptr; }));
    EXPECT_EQ(input(u"test"_s)->text(), u"مزرعة بول"_s);
    EXPECT_EQ(input(u"specimen"_s)->text(), QString());
    ASSERT_TRUE(click(named<QAbstractButton>(u"appBarBack"_s)));
    ASSERT_TRUE(waitUntil([&] { return shown.done(); }));
}

TEST_F(CultureFormTest, SavedTwiceQuicklyClosesOnlyItself) {
    open();
    ASSERT_TRUE(typeText(input(u"test"_s), u"Urine culture"_s));
    // With growth off the name alone is enough to save.
    ASSERT_TRUE(click(growth()));
    // The second press of a double click reaches the page before it is deleted.
    QPointer<QPushButton> save = named<QPushButton>(u"saveButton"_s);
    // QPushButton::click() runs the connected handlers before it returns. Both presses thus happen
    // without going back to the event loop of the test, where a deferred deletion of the page
    // would take place.
    save->click();
    // If the button were already gone, the second press would test nothing.
    ASSERT_FALSE(save.isNull());
    save->click();
    ASSERT_TRUE(waitUntil([&] { return report.done(); }));
    EXPECT_TRUE(report.get().has_value());
    // A second pop would take the results page away as well, leaving "/" and a stack of one.
    EXPECT_EQ(router->location(), u"/lab-results/7"_s) << "the results page stays";
    EXPECT_EQ(router->rootStack().size(), 2u);
}

// The title counts names with a result, not presses. Three presses on Meropenem and Amikacin make
// 2, a part of row 0 chosen and cleared leaves 2, clearing Amikacin makes 1, and choosing it again
// puts it behind Meropenem.
TEST_F(CultureFormTest, ThreePartChoiceSetsChangesAndClearsInOrderOfFirstChoice) {
    open();
    ASSERT_TRUE(typeText(input(u"test"_s), u"Urine culture"_s));
    ASSERT_TRUE(typeText(input(u"organism"_s), u"E. coli"_s));
    ASSERT_TRUE(click(chip(kMeropenem, u"S")));
    ASSERT_TRUE(click(chip(kAmikacin, u"R")));
    ASSERT_TRUE(click(chip(kMeropenem, u"I")));
    // chosen() looks at S before I, so this also proves that the S pressed earlier has been
    // released.
    EXPECT_EQ(chosen(kMeropenem), u"I"_s) << "one part at a time";
    EXPECT_EQ(chosen(kAmikacin), u"R"_s);
    EXPECT_EQ(sectionTitle(), u"الحساسية للمضادات (2)"_s);
    for (const char16_t* part : {u"S", u"I", u"R"})
        EXPECT_TRUE(chip(kMeropenem, part)->icon().isNull())
            << "no check mark on " << QString::fromUtf16(part).toStdString();

    // Tapping the chosen part again empties the row; choosing again puts the name last.
    ASSERT_TRUE(click(chip(0, u"S")));
    ASSERT_TRUE(click(chip(0, u"S")));
    EXPECT_EQ(chosen(0), QString());
    EXPECT_EQ(sectionTitle(), u"الحساسية للمضادات (2)"_s);
    ASSERT_TRUE(click(chip(kAmikacin, u"R")));
    EXPECT_EQ(sectionTitle(), u"الحساسية للمضادات (1)"_s);
    ASSERT_TRUE(click(chip(kAmikacin, u"S")));

    const std::optional<Json> sent = saved();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(text((*sent)["antibiotics"]),
              uR"([{"name":"Meropenem","result":"I"},{"name":"Amikacin","result":"S"}])"_s);
}

// Growth is switched off, on and off again. The middle step shows that hiding loses nothing that
// was typed or chosen, and the last that hidden input still stays out of the report.
TEST_F(CultureFormTest, NoGrowthHidesButKeepsTheOrganismCountAndResults) {
    open();
    ASSERT_TRUE(typeText(input(u"test"_s), u"Urine culture"_s));
    ASSERT_TRUE(typeText(input(u"specimen"_s), u"بول"_s));
    ASSERT_TRUE(typeText(input(u"organism"_s), u"E. coli"_s));
    ASSERT_TRUE(typeText(input(u"count"_s), u">100,000 CFU/mL"_s));
    ASSERT_TRUE(typeText(named<QPlainTextEdit>(u"notes"_s), u"عينة منتصف التبول"_s));
    ASSERT_TRUE(click(chip(kMeropenem, u"S")));

    ASSERT_TRUE(click(growth()));
    EXPECT_EQ(growth()->text(), u"لا يوجد نمو (No growth)"_s);
    // isVisible() is also false when only a parent is hidden, so this says nothing about the
    // field's own state.
    EXPECT_FALSE(named<QWidget>(u"growthPart"_s)->isVisible());
    EXPECT_FALSE(findByName<FormField>(form(), u"organism"_s)->isVisible());

    ASSERT_TRUE(click(growth()));
    EXPECT_EQ(growth()->text(), u"يوجد نمو"_s);
    EXPECT_EQ(input(u"organism"_s)->text(), u"E. coli"_s);
    EXPECT_EQ(input(u"count"_s)->text(), u">100,000 CFU/mL"_s);
    EXPECT_EQ(chosen(kMeropenem), u"S"_s);
    EXPECT_EQ(sectionTitle(), u"الحساسية للمضادات (1)"_s);

    // Saved without growth, the order must not list a count or sensitivities.
    ASSERT_TRUE(click(growth()));
    // The specimen and the notes go out all the same, as they do not depend on growth.
    const std::optional<Json> sent = saved();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(
        text(*sent),
        uR"({"test":"Urine culture","growth":false,"specimen":"بول","organism":null,"count":null,"notes":"عينة منتصف التبول","antibiotics":[]})"_s);
}

TEST_F(CultureFormTest, AddedAntibioticsGetRowsAndADuplicateSharesOneResult) {
    open();
    // The fixed panel fills rows 0 to 19. Of these five calls the first, fourth and fifth add rows
    // 20, 21 and 22, which makes 23; the name typed with blanks around it shows up trimmed.
    addAntibiotic(u"  Colistin  "_s);
    addAntibiotic(u"   "_s);
    addAntibiotic(std::nullopt);
    addAntibiotic(u"Colistin"_s);
    addAntibiotic(u"Meropenem"_s);
    ASSERT_EQ(rowCount(), 23) << "a blank name or a cancel adds no row";
    // A row shows once the layout has placed it.
    ASSERT_TRUE(waitUntil([&] { return chip(22, u"I")->isVisible(); }));
    EXPECT_EQ(rowName(20), ltr(u"Colistin"_s));
    EXPECT_EQ(rowName(21), ltr(u"Colistin"_s));
    EXPECT_EQ(rowName(22), ltr(u"Meropenem"_s));

    ASSERT_TRUE(click(chip(21, u"R")));
    EXPECT_EQ(chosen(20), u"R"_s) << "one name, one result";
    ASSERT_TRUE(click(chip(22, u"I")));
    EXPECT_EQ(chosen(kMeropenem), u"I"_s);
    // Four rows now show a choice, but they stand for two names.
    EXPECT_EQ(sectionTitle(), u"الحساسية للمضادات (2)"_s);
    // Changes Colistin from R to S through its other row. The name keeps its first place, so the
    // report lists it once, before Meropenem.
    ASSERT_TRUE(click(chip(20, u"S")));

    ASSERT_TRUE(typeText(input(u"test"_s), u"Urine culture"_s));
    ASSERT_TRUE(typeText(input(u"organism"_s), u"Klebsiella"_s));
    const std::optional<Json> sent = saved();
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ(text((*sent)["antibiotics"]),
              uR"([{"name":"Colistin","result":"S"},{"name":"Meropenem","result":"I"}])"_s);
}

} // namespace
} // namespace zuvo::lab
