/*
 * Tests the contracts screen from its cards to its form, and calls the form's body check directly
 * as well. The path through the form is the same in several tests: load a scripted list, open a
 * card or the add button, change fields, save, then compare the body sent and see whether the list
 * loads again. The body check turns typed text into either a refusal or the fields to send, so its
 * rules are tried on plain values without opening a form.
 */
#include "core/src/fmt/fmt.h"
#include "tests/support/widgets/row_clicks.h"
#include "tests/ui/money/money_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/common/switch.h"
#include "ui/src/money/contracts_screen.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QToolButton>

#include <chrono>
#include <string>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;
using contracts_screen::ContractForm;
using contracts_screen::ContractInput;

class ContractsScreenTest : public MoneyFixture {
protected:
    // Returns once the list or the retry button is there, so the same helper serves a good load
    // and a failed one. An empty list is expected to bring up contractsList as well.
    void openScreen(const char* answer) {
        server().on(get, contractsPath, Answer::json(json(answer)));
        open([this](const kit::PageContext& page) {
            return new ContractsScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil(
            [&] { return named<QWidget>(u"contractsList"_s) || named<QWidget>(u"errorRetry"_s); }));
    }
    // Taps the card at index and waits for the form.
    ContractForm* openCard(int index) {
        if (!clickRow(named<OfficeRowList>(u"contractsList"_s), index))
            return nullptr;
        // The outcome of the wait is not used: if no form came up, the cast below gives null and
        // the caller's assertion fails.
        waitUntil([&] { return qobject_cast<ContractForm*>(page()) != nullptr; });
        return qobject_cast<ContractForm*>(page());
    }
    static Switch* toggle(QWidget* form, const QString& name) {
        return findByName<Switch>(form, name);
    }
};

TEST_F(ContractsScreenTest, CardsShowWhatApplies) {
    openScreen(R"({"data":[
        {"id":1,"name":"نقابة المهندسين","is_active":true,"discount_percent":10,"cover_percent":80,
         "requires_letter":true,"balance":"1500"},
        {"id":2,"name":"شركة النور","discount_percent":0,"cover_percent":12.5,
         "grades":[{"name":"أ","cover_percent":90},{"name":"ب","cover_percent":70}]},
        {"id":3,"name":"تأمين","is_active":false}]})");
    QStringList titles, details;
    for (const OfficeRow& row : named<OfficeRowList>(u"contractsList"_s)->rows()->records()) {
        titles.append(row.title);
        details.append(row.lines.value(0));
    }
    // A record without is_active counts as suspended, as the second card shows, and gets the same
    // suffix as the third, which says false outright. The suffix stands outside the name's rtl()
    // call.
    EXPECT_EQ(titles, (QStringList{rtl(u"نقابة المهندسين"_s), rtl(u"شركة النور"_s) + u" (موقوف)"_s,
                                   rtl(u"تأمين"_s) + u" (موقوف)"_s}));
    // The first card lists all that applies, with its balance read from the string "1500". The
    // second has a discount of 0, which is left out, and two grades, whose number replaces the
    // general cover of 12.5. With nothing set, the third still states a cover of 0%.
    EXPECT_EQ(details,
              (QStringList{u"خصم 10% · تحمّل 80% · بجواب تحويل · مستحق "_s + Fmt::money(1500),
                           u"2 درجات"_s, u"تحمّل 0%"_s}));
    EXPECT_EQ(qobject_cast<ScreenPage*>(page())->title(), u"التعاقدات"_s);
}

TEST_F(ContractsScreenTest, AnEmptyListAndAFailedLoad) {
    openScreen(R"({"data":[]})");
    EXPECT_EQ(
        texts(u"contractsEmpty"_s),
        QStringList{u"لا توجد تعاقدات. أضف الشركات والنقابات وشركات التأمين التي تتعامل معها."_s});
    // The second half needs a screen that has not loaded yet, as it is about the first load
    // failing.
    restart();
    // An answer without a data list is a failed load, with its retry.
    openScreen(R"({"items":[]})");
    ASSERT_NE(named<QWidget>(u"errorRetry"_s), nullptr);
    EXPECT_NE(findByText(page(), u"حدثت مشكلة. حاول مرة أخرى."_s), nullptr);
}

TEST_F(ContractsScreenTest, ASuspendedContractOpensSuspendedAndAnEditKeepsItSo) {
    // is_active absent: listed as suspended, and the form starts from what the list shows.
    openScreen(R"({"data":[{"id":4,"name":"شركة","cover_percent":50,
        "grades":[{"name":"أ","cover_percent":12.5}],"terms":"بالكارنيه"}]})");
    // Held back for 200 ms so that the save is still running when the busy state and the double
    // click are checked.
    server().on(patch, contractsPath + u"/4"_s, Answer::json(json("{}")).after(200ms));
    ContractForm* form = openCard(0);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), u"تعديل التعاقد"_s);
    ASSERT_NE(toggle(form, u"activeSwitch"_s), nullptr);
    EXPECT_FALSE(toggle(form, u"activeSwitch"_s)->isChecked());
    // The record has no discount, so the field starts at 0. Whole numbers are shown without a
    // decimal part, and 12.5 keeps its own.
    EXPECT_EQ(input(form, u"discount_percent"_s)->text(), u"0"_s);
    EXPECT_EQ(input(form, u"cover_percent"_s)->text(), u"50"_s);
    EXPECT_EQ(input(form, u"gradeCover"_s)->text(), u"12.5"_s);
    // Changed only once the form is open, so the first load showed the contract and the one after
    // saving gets this answer.
    server().on(get, contractsPath, Answer::json(json(R"({"data":[]})")));
    ASSERT_TRUE(click(form->saveButton()));
    EXPECT_TRUE(form->saveButton()->isBusy());
    QTest::mouseDClick(form->saveButton(), Qt::LeftButton); // busy: sends nothing more
    // The form closing marks the save as finished; only then does a count of one prove that the
    // double click sent nothing.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ContractForm*>(page()) == nullptr; }));
    EXPECT_EQ(count(patch, contractsPath + u"/4"_s), 1);
    // is_active has to go as false although the record never held it. Sending the true that a new
    // contract starts with would lift the suspension through an unrelated edit.
    EXPECT_EQ(lastBody(patch, contractsPath + u"/4"_s),
              QByteArray(R"({"name":"شركة","discount_percent":0.0,"cover_percent":50.0,)"
                         R"("terms":"بالكارنيه","requires_letter":false,"is_active":false,)"
                         R"("grades":[{"name":"أ","cover_percent":12.5}]})"));
    // The list reloads after a saved form.
    ASSERT_TRUE(waitUntil([&] { return count(get, contractsPath) == 2; }));
}

TEST_F(ContractsScreenTest, AStoredRecordWithoutAnIdIsPostedAndBlankTermsGoAsNull) {
    struct Case {
        const char* listed;
        QString method, path;
        const char* body;
    };
    // The first record has no id and is posted as new, the second is patched under its id 6. Their
    // stored terms differ, blank in one and filled in the other, yet both have to end as null.
    const std::vector<Case> cases = {
        {R"({"name":"بلا رقم","is_active":true,"terms":"  "})", post, contractsPath,
         R"({"name":"بلا رقم","discount_percent":0.0,"cover_percent":0.0,"terms":null,)"
         R"("requires_letter":false,"is_active":true,"grades":[]})"},
        {R"({"id":6,"name":"نقابة","is_active":true,"terms":"بالكارنيه"})", patch,
         contractsPath + u"/6"_s,
         R"({"name":"نقابة","discount_percent":0.0,"cover_percent":0.0,"terms":null,)"
         R"("requires_letter":false,"is_active":true,"grades":[]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.listed);
        // The case holds a single record, wrapped here into the data list that the screen expects.
        openScreen((std::string(R"({"data":[)") + c.listed + "]}").c_str());
        server().on(c.method, c.path, Answer::json(json("{}")));
        ContractForm* form = openCard(0);
        ASSERT_NE(form, nullptr);
        // The terms emptied (or only spaces) go as null.
        findByName<QPlainTextEdit>(form, u"terms"_s)->setPlainText(u"   "_s);
        ASSERT_TRUE(click(form->saveButton()));
        ASSERT_TRUE(waitUntil([&] { return count(c.method, c.path) == 1; }));
        EXPECT_EQ(lastBody(c.method, c.path), QByteArray(c.body));
        // Starts over, so that the next case again waits for the first request on its route.
        restart();
    }
}

TEST_F(ContractsScreenTest, TheFormRefusesWhatDoesNotPass) {
    struct Case {
        const char* name;
        ContractInput input;
        const char* refusal; // empty: sent
    };
    // Fills only the four values that the cases vary; the rest keeps ContractInput's own defaults.
    const auto with = [](QString name, QString discount, QString cover,
                         QList<ContractGrade> grades = {}) {
        ContractInput in;
        in.name = std::move(name);
        in.discount = std::move(discount);
        in.cover = std::move(cover);
        in.grades = std::move(grades);
        return in;
    };
    const char* name = "اكتب اسم الجهة.";
    const char* percent = "النسب أرقام من 0 إلى 100، ولكل درجة اسم.";
    // The name is measured without the spaces around it: four spaces are refused, and so is one
    // letter, but two letters among spaces pass. Percentages include both ends, so 100 is taken
    // while 100.5 and -1 are not. An empty percentage is refused rather than read as 0, and a
    // grade needs both a name and a cover.
    const std::vector<Case> cases = {
        {"one letter", with(u"ش"_s, u"0"_s, u"0"_s), name},
        {"spaces", with(u"    "_s, u"0"_s, u"0"_s), name},
        {"two letters among spaces", with(u" شق "_s, u"0"_s, u"100"_s), ""},
        {"Arabic-Indic digits", with(u"شركة"_s, u"١٠"_s, u"0"_s), ""},
        {"an empty discount", with(u"شركة"_s, u""_s, u"0"_s), percent},
        {"above 100", with(u"شركة"_s, u"100.5"_s, u"0"_s), percent},
        {"below 0", with(u"شركة"_s, u"0"_s, u"-1"_s), percent},
        {"a grade without a name", with(u"شركة"_s, u"0"_s, u"0"_s, {{u" "_s, u"50"_s}}), percent},
        {"a grade without a cover", with(u"شركة"_s, u"0"_s, u"0"_s, {{u"أ"_s, u""_s}}), percent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const contracts_screen::ContractBody checked = contracts_screen::contractBody(c.input);
        EXPECT_EQ(checked.refusal, QString::fromUtf8(c.refusal));
        // Exactly one of the two is given: either a refusal to show or fields to send.
        EXPECT_EQ(checked.fields.has_value(), checked.refusal.isEmpty());
    }
    const contracts_screen::ContractBody arabic =
        contracts_screen::contractBody(with(u" شق "_s, u"١٠"_s, u"0"_s));
    ASSERT_TRUE(arabic.fields);
    // The name is sent trimmed and ١٠ becomes 10.0. The input left the terms and both switches
    // alone, so they show the defaults: null, no letter required, active.
    EXPECT_EQ(dumpJson(bodyOf(*arabic.fields)),
              QByteArray(R"({"name":"شق","discount_percent":10.0,"cover_percent":0.0,"terms":null,)"
                         R"("requires_letter":false,"is_active":true,"grades":[]})"));
}

TEST_F(ContractsScreenTest, TermsHoldThreeThousandCharactersAsTheReaderCountsThem) {
    const QString marked = u"بَ"_s; // a letter and its mark: one character, two units
    const QString emoji = u"\U0001F44D"_s;
    struct Case {
        const char* name;
        QString typed;
        QString kept;
        const char* counter;
    };
    // 3000 marked letters are 6000 UTF-16 units and still fit whole, so the limit can't be a count
    // of units. In the second case 2999 letters and two emoji make 3001 characters: the last emoji
    // is dropped as a whole, not cut between its two units.
    const std::vector<Case> cases = {
        {"letters with marks, whole", marked.repeated(3000), marked.repeated(3000), "3000/3000"},
        {"one emoji too many", u"a"_s.repeated(2999) + emoji + emoji, u"a"_s.repeated(2999) + emoji,
         "3000/3000"},
        {"short", u"بالكارنيه"_s, u"بالكارنيه"_s, "9/3000"},
    };
    openScreen(R"({"data":[]})");
    ASSERT_TRUE(click(named<BusyButton>(u"addContractButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ContractForm*>(page()) != nullptr; }));
    auto* form = qobject_cast<ContractForm*>(page());
    auto* terms = findByName<QPlainTextEdit>(form, u"terms"_s);
    ASSERT_NE(terms, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        terms->setPlainText(c.typed);
        // Setting the text in code has to be cut to the limit as well, not just what is typed key
        // by key.
        EXPECT_EQ(terms->toPlainText(), c.kept);
        EXPECT_EQ(texts(form, u"termsCounter"_s), QStringList{QString::fromLatin1(c.counter)});
    }
}

TEST_F(ContractsScreenTest, ANewContractWithARemovedGradeRowIsPosted) {
    openScreen(R"({"data":[]})");
    ASSERT_TRUE(click(named<BusyButton>(u"addContractButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ContractForm*>(page()) != nullptr; }));
    auto* form = qobject_cast<ContractForm*>(page());
    EXPECT_EQ(form->title(), u"تعاقد جديد"_s);
    // A new contract starts as active, unlike a stored one without is_active, which opens as
    // suspended.
    EXPECT_TRUE(toggle(form, u"activeSwitch"_s)->isChecked());
    ASSERT_TRUE(typeText(input(form, u"name"_s), u"نقابة"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(form, u"addGradeButton"_s)));
    ASSERT_TRUE(typeText(input(form, u"gradeCover"_s), u"50"_s)); // no name: refused
    // Already in place for the first save, which must not reach it: that one is refused in the
    // form, and the count of 0 below proves it.
    server().on(post, contractsPath, Answer::json(json(R"({"message":"مكرر"})"), 422));
    ASSERT_TRUE(click(form->saveButton()));
    ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), u"النسب أرقام من 0 إلى 100، ولكل درجة اسم."_s);
    EXPECT_EQ(count(post, contractsPath), 0);

    ASSERT_TRUE(click(findByName<QToolButton>(form, u"removeGradeButton"_s)));
    // The grade row has to be gone from the form's input and not only from view, or the next save
    // would be refused for its empty name again.
    ASSERT_TRUE(waitUntil([&] { return form->input().grades.isEmpty(); }));
    // A refused save keeps the form open with what was typed.
    ASSERT_TRUE(click(form->saveButton()));
    // Waits for the server's own text, since the form's earlier refusal could still be showing and
    // would satisfy a wait for just some message.
    ASSERT_TRUE(waitUntil([&] { return message() == u"مكرر"_s; }));
    EXPECT_EQ(page(), form);
    EXPECT_EQ(input(form, u"name"_s)->text(), u"نقابة"_s);
    EXPECT_EQ(lastBody(post, contractsPath),
              QByteArray(R"({"name":"نقابة","discount_percent":0.0,"cover_percent":0.0,)"
                         R"("terms":null,"requires_letter":false,"is_active":true,"grades":[]})"));
    // Only the first load: a refused save must not reload the list.
    EXPECT_EQ(count(get, contractsPath), 1);
}

} // namespace
} // namespace zuvo::test
