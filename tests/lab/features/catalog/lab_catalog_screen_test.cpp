#include "lab/features/catalog/catalog_rules.h"
#include "tests/lab/features/catalog/catalog_fixture.h"
#include "ui/src/common/ltr.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <chrono>
#include <string>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// Rows 0, 1 and 2 have the ids 5, 6 and 7; taps use the row, while request paths and isDeleting
// use the id. The first test has ranges but no plain limits, the second has plain limits and a
// discount, and the third has little more than a name and is unavailable.
const char* kRows = R"({"data":[
  {"id":5,"name":"Hemoglobin","unit":"g/dL","price":120,"critical_low":7,
   "ranges":[{"id":51,"sex":"male","low":13,"high":17},{"id":52,"sex":"female","low":12,"high":15,"note":"x"},
             {"id":53,"age_max":12,"low":11,"high":14}]},
  {"id":6,"name":"سكر صائم","unit":"mg/dL","ref_low":70,"ref_high":110,"price":100,
   "discount_percent":10,"final_price":90,"aliases":"FBS","code":"GLU"},
  {"id":7,"name":"Vitamin D","is_available":false}
]})";

// Gives expected values the same left-to-right wrapping that the rows' texts have.
QString v(const char* shown) {
    return ltr(QString::fromUtf8(shown));
}

// Adds short steps for the dialogs to the page fixture: open a row's editor, press its save
// button, or answer a question by the name of the button.
class LabCatalogScreenTest : public CatalogFixture {
protected:
    // A failed ASSERT inside tapRow ends only tapRow, not the test, so callers check the returned
    // dialog for null before they use it.
    QDialog* editorOf(int row) {
        tapRow(row);
        return openDialog(view.get());
    }
    static bool save(QDialog* dialog) {
        return click(findByName<QPushButton>(dialog, u"saveButton"_s));
    }
    static bool answer(QDialog* question, const char* button) {
        return click(findByName<QPushButton>(question, QString::fromLatin1(button)));
    }
    static QByteArray bodyOf(const RecordedRequest& request) { return request.body; }
};

// The rules have their own tests for these texts; here they are read from the list's model, to
// show that the page hands the loaded rows on unchanged.
TEST_F(LabCatalogScreenTest, RowsShowTitleRangesPriceCriticalLimitsAndAvailability) {
    openScreen("owner", kRows);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(screen()->title(), u"كتالوج التحاليل"_s);
    ASSERT_NE(list(), nullptr);
    ASSERT_EQ(list()->rows()->rowCount(), 3);
    const auto& rows = list()->rows()->records();
    EXPECT_EQ(rows[0].title(), rtl(u"Hemoglobin"_s) + u" ("_s + v("g/dL") + u')');
    // This test has no plain limits, so its three ranges are written instead, in the order the
    // server sent them.
    EXPECT_EQ(rows[0].subtitle(), u"رجال "_s + v("13") + u" – "_s + v("17") + u" · سيدات "_s +
                                      v("12") + u" – "_s + v("15") + u" · كبار "_s + v("11") +
                                      u" – "_s + v("14") + u" · "_s + v("120") + u" ج · حرج "_s +
                                      v("7") + u" / —"_s);
    EXPECT_EQ(rows[1].subtitle(), u"الطبيعي "_s + v("70") + u" – "_s + v("110") + u" · الأساسي "_s +
                                      v("100") + u" ج · خصم "_s + v("10") + u"% · بعد الخصم "_s +
                                      v("90") + u" ج"_s);
    EXPECT_EQ(rows[2].title(), rtl(u"Vitamin D"_s));
    EXPECT_FALSE(rows[2].available());
    EXPECT_TRUE(rows[0].available());
    // What assistive technology reads names the unavailable chip too.
    EXPECT_TRUE(list()
                    ->rows()
                    ->data(rowIndex(2), Qt::AccessibleTextRole)
                    .toString()
                    .contains(u"غير متاح"_s));
}

TEST_F(LabCatalogScreenTest, AnEmptyCatalogueSaysSo) {
    openScreen("technician", R"({"data":[]})");
    EXPECT_EQ(labelText(page(), u"catalogEmptyText"_s),
              u"الكتالوج فارغ. أضف التحاليل ونطاقاتها."_s);
    // With no rows the page builds no list at all, so list() is null, not a list with nothing in
    // it.
    EXPECT_EQ(list(), nullptr);
}

TEST_F(LabCatalogScreenTest, AFailedLoadOffersARetryThatLoadsAgain) {
    // The 500 answer makes openScreen stop waiting at the retry view, not at a list.
    openScreen("owner", Answer::json(json(R"({"message":"تعذر التحميل"})"), 500));
    auto* retry = named<QWidget>(u"errorRetry"_s);
    ASSERT_NE(retry, nullptr);
    // The good answer must be in place before the press, because the retry sends its GET at once.
    server().on(get, testsPath, Answer::json(json(kRows)));
    ASSERT_TRUE(click(findByText<QPushButton>(retry, u"حاول مجددًا"_s)));
    ASSERT_TRUE(waitUntil([&] { return list() != nullptr; }));
    EXPECT_EQ(list()->rows()->rowCount(), 3);
    // One GET failed and one was sent by the retry; a higher count would mean that the page loads
    // again by itself.
    EXPECT_EQ(count(get, testsPath), 2);
}

// An empty role stands for a member without one and must get no more than a technician does.
TEST_F(LabCatalogScreenTest, OnlyOwnersAndManagersChangeTheCatalogue) {
    struct Case {
        const char* role;
        bool manages;
    };
    for (const Case c : {Case{"owner", true}, Case{"manager", true}, Case{"technician", false},
                         Case{"receptionist", false}, Case{"cashier", false}, Case{"", false}}) {
        // Each role gets a new app, and TearDown is called by hand at the end of its round, so no
        // page or request count is carried into the next one. The framework calls TearDown once
        // more after the test.
        SCOPED_TRACE(c.role);
        app.emplace();
        openScreen(c.role, kRows);
        ASSERT_NE(list(), nullptr);
        EXPECT_EQ(addButton()->isVisible(), c.manages);
        EXPECT_EQ(starterButton()->isVisible(), c.manages);
        EXPECT_EQ(list()->managing(), c.manages);
        if (c.manages) {
            EXPECT_EQ(addButton()->label(), u"تحليل"_s);
            EXPECT_EQ(starterButton()->toolTip(), u"أضف التحاليل الشائعة"_s);
            EXPECT_FALSE(list()->binOf(rowIndex(0)).isEmpty());
            TearDown();
            continue;
        }
        // The rows do nothing: no editor, no question, no request.
        EXPECT_TRUE(list()->binOf(rowIndex(0)).isEmpty());
        tapRow(0);
        // The short wait is for something that must not happen: the full waiting time would only
        // slow the test down.
        EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
        // The bin is not shown to this role. tapBin works out where it would be and clicks there,
        // so a hidden bin that still reacts would be noticed.
        tapBin(1);
        EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
        EXPECT_EQ(server().requests().size(), 2); // the session and the list
        TearDown();
    }
}

// Covers one edit from the opened row to the reload: the starting texts, the typed changes, the
// blocked page while saving, and the exact body.
TEST_F(LabCatalogScreenTest, EditingStartsFromTheRowAndPatchesItOnce) {
    openScreen("manager", kRows);
    QDialog* editor = editorOf(0);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dialogTitle(editor), u"تعديل"_s);
    // Both plain limits start empty because this test has only ranges, which fill the women's and
    // children's fields. Its male range has no field in the editor and shows up again only in the
    // body.
    const std::vector<std::pair<const char*, const char*>> start{
        {"name", "Hemoglobin"}, {"unit", "g/dL"},     {"refLow", ""},      {"refHigh", ""},
        {"criticalLow", "7"},   {"criticalHigh", ""}, {"womenLow", "12"},  {"womenHigh", "15"},
        {"childAge", "12"},     {"childLow", "11"},   {"childHigh", "14"}, {"expected", ""},
        {"aliases", ""},        {"code", ""},         {"price", "120"},    {"discount", ""},
    };
    for (const auto& [key, text] : start) {
        ASSERT_NE(input(editor, QString::fromLatin1(key)), nullptr) << key;
        EXPECT_EQ(input(editor, QString::fromLatin1(key))->text(), QString::fromUtf8(text)) << key;
    }
    auto* available = findByName<QCheckBox>(editor, u"available"_s);
    ASSERT_NE(available, nullptr);
    EXPECT_TRUE(available->isChecked());

    ASSERT_TRUE(typeText(input(editor, u"price"_s), u"١٥٠"_s));
    ASSERT_TRUE(typeText(input(editor, u"womenHigh"_s), u"15.5"_s));
    // Both limits are emptied while the age stays at 12. An age alone makes no range, so range 53
    // must be missing from the body.
    ASSERT_TRUE(typeText(input(editor, u"childLow"_s), QString()));
    ASSERT_TRUE(typeText(input(editor, u"childHigh"_s), QString()));
    ASSERT_TRUE(click(available));
    const QString patched = testsPath + u"/5"_s;
    // The delay keeps the save running while the disabled button and the tap on another row are
    // checked.
    server().on(patch, patched, Answer::json(json(R"({"data":{"id":5}})")).after(300ms));
    // Set before the save, since the reload follows as soon as the PATCH is answered.
    server().on(get, testsPath, Answer::json(json(kRows)));
    // Two presses in a row save once.
    auto* saveButton = findByName<QPushButton>(editor, u"saveButton"_s);
    QTest::mouseClick(saveButton, Qt::LeftButton);
    QTest::mouseClick(saveButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return count(patch, patched) == 1; }));
    // While the save runs no other form opens.
    EXPECT_FALSE(addButton()->isEnabled());
    tapRow(1);
    EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
    // The second GET shows that the save is finished. Counting the PATCH requests only after it
    // also catches a second one sent late.
    ASSERT_TRUE(waitUntil([&] { return count(get, testsPath) == 2; }));
    EXPECT_EQ(count(patch, patched), 1);
    // The body holds the untouched fields too, and the bytes are compared, so the key order
    // counts. Range 51 passes through unchanged, 52 keeps its id and note with the new high of
    // 15.5, and the price typed in Arabic digits goes as 150.
    EXPECT_EQ(lastBody(patch, patched),
              QByteArray(R"({"expected":null,"aliases":null,"code":null,"ranges":[)"
                         R"({"id":51,"sex":"male","low":13,"high":17},)"
                         R"({"id":52,"sex":"female","low":12,"high":15.5,"note":"x"}],)"
                         R"("name":"Hemoglobin","unit":"g/dL","ref_low":null,"ref_high":null,)"
                         R"("critical_low":7,"critical_high":null,"price":150,)"
                         R"("discount_percent":0,"is_available":false})"));
    ASSERT_TRUE(waitUntil([&] { return addButton()->isEnabled(); }));
}

// Starts from an empty catalogue, so the list that appears after the save can only come from the
// reload.
TEST_F(LabCatalogScreenTest, ANewTestIsPostedWithEveryKeyInOrder) {
    openScreen("owner", R"({"data":[]})");
    // Without the delay the busy state of the add button could be over before it is checked.
    server().on(post, testsPath, Answer::json(json(R"({"data":{"id":9}})")).after(300ms));
    ASSERT_TRUE(click(addButton()));
    QDialog* editor = openDialog(view.get());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(dialogTitle(editor), u"تحليل جديد"_s);
    for (const char* key : {"name", "unit", "refLow", "price", "discount", "childAge"})
        EXPECT_EQ(input(editor, QString::fromLatin1(key))->text(), QString()) << key;
    EXPECT_TRUE(findByName<QCheckBox>(editor, u"available"_s)->isChecked());
    // Holds one example of each conversion: Arabic digits, outer blanks, a children's range with
    // only a high limit, a women's range with only a low one, and a discount that is a word and
    // goes as 0.
    const std::vector<std::pair<const char*, const char*>> typed{
        {"name", " سكر صائم "},  {"unit", "mg/dL"},       {"refLow", "٧٠"},   {"refHigh", "110"},
        {"criticalHigh", "4.5"}, {"womenLow", "12"},      {"childAge", "12"}, {"childHigh", "١٠٠"},
        {"expected", "سلبي"},    {"aliases", "FBS, GLU"}, {"code", " GLU1 "}, {"price", "50.5"},
        {"discount", "مية"},
    };
    for (const auto& [key, text] : typed)
        ASSERT_TRUE(typeText(input(editor, QString::fromLatin1(key)), QString::fromUtf8(text)));
    // The list's answer is replaced only now: the first load had to find nothing, and the reload
    // has to find rows.
    server().on(get, testsPath, Answer::json(json(kRows)));
    ASSERT_TRUE(save(editor));
    ASSERT_TRUE(waitUntil([&] { return count(post, testsPath) == 1; }));
    EXPECT_TRUE(addButton()->isBusy());
    // list() is null while the empty view is up, so this waits for the page to swap that view for
    // a list.
    ASSERT_TRUE(waitUntil([&] { return list() != nullptr; }));
    EXPECT_EQ(lastBody(post, testsPath),
              QByteArray(R"({"expected":"سلبي","aliases":"FBS, GLU","code":"GLU1","ranges":[)"
                         R"({"age_max":12,"low":null,"high":100},)"
                         R"({"sex":"female","low":12,"high":null}],"name":"سكر صائم",)"
                         R"("unit":"mg/dL","ref_low":70,"ref_high":110,"critical_low":null,)"
                         R"("critical_high":4.5,"price":50.5,"discount_percent":0,)"
                         R"("is_available":true})"));
    EXPECT_EQ(count(get, testsPath), 2);
}

// Takes three ways out of the editor without a request: a text that is no number, a name that is
// too short, and the back button.
TEST_F(LabCatalogScreenTest, ASaveThatCannotBeSentSendsNothing) {
    openScreen("owner", kRows);
    // A limit that is no number: refused with a word.
    QDialog* editor = editorOf(1);
    ASSERT_NE(editor, nullptr);
    // The number is followed by a letter; the rules refuse the whole text and do not send the 100
    // in front of it.
    ASSERT_TRUE(typeText(input(editor, u"price"_s), u"100ج"_s));
    ASSERT_TRUE(save(editor));
    ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), u"يوجد حد مكتوب ليس رقمًا. لم يُحفظ شيء."_s);
    // A name under two characters: dropped without one.
    ASSERT_TRUE(waitUntil([&] { return addButton()->isEnabled(); }));
    // The add button is disabled while a form is being handled, so the wait before this press is
    // needed for the next editor to open.
    ASSERT_TRUE(click(addButton()));
    editor = openDialog(view.get());
    ASSERT_NE(editor, nullptr);
    // The name is one character once trimmed, and the price is unreadable as well. The name is
    // checked first, so this save is dropped before the price matters.
    ASSERT_TRUE(typeText(input(editor, u"name"_s), u" س "_s));
    ASSERT_TRUE(typeText(input(editor, u"price"_s), u"x"_s));
    ASSERT_TRUE(save(editor));
    ASSERT_TRUE(waitUntil([&] { return addButton()->isEnabled() && !addButton()->isBusy(); }));
    // Back closes it without a save too.
    editor = editorOf(0);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(click(findByName<QPushButton>(editor, u"backButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return addButton()->isEnabled(); }));
    // The count covers the three attempts together: neither a save nor a reload was sent.
    EXPECT_EQ(server().requests().size(), 2); // the session and the list
}

TEST_F(LabCatalogScreenTest, DeletingAsksNamingTheTestAndSendsOnce) {
    openScreen("owner", kRows);
    const QString deleted = testsPath + u"/6"_s;
    // Registered before the first question, which is declined, so a request sent by mistake would
    // be answered and counted.
    server().on(del, deleted, Answer::json(json("{}")).after(300ms));

    // Declined: nothing sent.
    tapBin(1);
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dialogTitle(question), u"حذف التحليل؟"_s);
    EXPECT_EQ(labelText(question, u"message"_s),
              u"سيُحذف «"_s + rtl(u"سكر صائم"_s) + u"» من الكتالوج نهائيًا."_s);
    EXPECT_EQ(findByName<QPushButton>(question, u"confirmButton"_s)->text(), u"حذف"_s);
    // The test counts as being deleted from the moment the question opens, not only once the
    // request is sent. That is what keeps a second press on the bin from asking again.
    EXPECT_TRUE(list()->isDeleting(6));
    ASSERT_TRUE(answer(question, "backButton"));
    // Declining has to release the bin, or the test could not be deleted later.
    ASSERT_TRUE(waitUntil([&] { return !list()->isDeleting(6); }));
    EXPECT_EQ(count(del, deleted), 0);

    // Confirmed: one request, however often the bin is pressed meanwhile.
    server().on(
        get, testsPath,
        Answer::json(json(R"({"data":[{"id":5,"name":"Hemoglobin"},{"id":7,"name":"D"}]})")));
    tapBin(1);
    question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    // Pressed while the question is open; it must neither replace the question nor lead to a
    // second request.
    tapBin(1);
    ASSERT_TRUE(answer(question, "confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return count(del, deleted) == 1; }));
    EXPECT_TRUE(list()->isDeleting(6));
    // The DELETE is still held back by its delay, so this press falls into the running request.
    tapBin(1);
    EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
    // The reload brings two rows instead of three, which shows that the delete went through and
    // the list was loaded again.
    ASSERT_TRUE(waitUntil([&] { return list()->rows()->rowCount() == 2; }));
    EXPECT_EQ(count(del, deleted), 1);
    EXPECT_TRUE(server().requestsTo(del, deleted).front().body.isEmpty());
    EXPECT_EQ(count(get, testsPath), 2);
}

// The catalogue reloads while the delete question is open: the question stays, the test's bin
// stays busy in the list that shows after the reload, and what is confirmed is sent once with
// its refusal shown.
TEST_F(LabCatalogScreenTest, AReloadDuringTheDeleteQuestionKeepsItAndSendsOnce) {
    const char* moved = R"({"data":[{"id":8,"name":"TSH"},{"id":5,"name":"Hemoglobin"},
        {"id":6,"name":"سكر"}]})";
    // A reload can change the rows of the existing list or, by way of an empty answer, remove the
    // list and build a new one. The second way loses whatever only the old list knew, so the busy
    // mark must be passed on to the new one.
    struct Case {
        const char* name;
        std::vector<const char*> reloads; // the answers, one reload each
    };
    const Case cases[] = {
        {"the rows change in the list", {moved}},
        {"the list is built anew", {R"({"data":[]})", moved}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with its own app and server, so the counts of requests begin again.
        app.emplace();
        openScreen("owner", kRows);
        const QString deleted = testsPath + u"/6"_s;
        server().on(del, deleted,
                    Answer::json(json(R"({"message":"التحليل عليه نتائج"})"), 422).after(200ms));
        tapBin(1);
        // A reload that took the dialog with it would turn this pointer to null, and the check
        // further down would fail instead of using a deleted dialog.
        QPointer<QDialog> question = openDialog(view.get());
        ASSERT_NE(question, nullptr);
        // Opening the page has already sent one GET, so the count starts at one and goes up with
        // each reload.
        qsizetype loads = 1;
        for (const char* reload : c.reloads) {
            server().on(get, testsPath, Answer::json(json(reload)));
            // Dropping the provider's value makes the open page load the list again, with no
            // action by the user.
            container().invalidate(lab::lab_screens::testsProvider);
            ASSERT_TRUE(waitUntil([&] { return count(get, testsPath) == loads + 1; }));
            ++loads;
            // Shown before the next reload starts.
            ASSERT_TRUE(waitUntil([&] {
                // Only the moved rows contain TSH, so the text tells which state to wait for: the
                // list with test 8 on top, or the empty view.
                return std::string(reload).find("TSH") != std::string::npos
                           ? list() && list()->rows()->rowCount() == 3 &&
                                 list()->rows()->record(0).id == 8
                           : named<QWidget>(u"catalogEmpty"_s) != nullptr;
            }));
        }
        ASSERT_TRUE(question && question->isVisible());
        // Test 6 is the third row now, once laid out; its bin is busy and opens no second
        // question.
        ASSERT_TRUE(waitUntil([&] {
            // A new list may not have placed its rows yet. The tap is sent only once the bin has a
            // size and its centre really belongs to the third row.
            const QRect bin = list()->binOf(rowIndex(2));
            return !bin.isEmpty() && list()->indexAt(bin.center()) == rowIndex(2);
        }));
        EXPECT_TRUE(list()->isDeleting(6));
        tapBin(2);
        // Collects the title and message of each visible dialog, so a failure says which second
        // question was opened.
        const auto shown = [&] {
            QStringList titles;
            for (QDialog* dialog : view->findChildren<QDialog*>())
                if (dialog->isVisible())
                    titles.append(dialogTitle(dialog) + u' ' + labelText(dialog, u"message"_s));
            return titles;
        };
        // The wait is expected to run out: a second dialog would have to show up within this time.
        EXPECT_FALSE(waitUntil([&] { return shown().size() > 1; }, 100ms))
            << shown().join(u" | "_s).toStdString();
        ASSERT_TRUE(answer(question, "confirmButton"));
        ASSERT_TRUE(waitUntil([&] { return message() == u"التحليل عليه نتائج"_s; }));
        // A refused delete must free the bin again, in whichever list is showing by then.
        ASSERT_TRUE(waitUntil([&] { return !list()->isDeleting(6); }));
        EXPECT_EQ(count(del, deleted), 1);
        // The refusal leaves the catalogue as it was, so no GET is added to the ones this test
        // caused itself.
        EXPECT_EQ(count(get, testsPath), loads);
        TearDown();
    }
}

// Declines the question first and accepts it the second time, so the count of one request also
// shows that declining sent nothing.
TEST_F(LabCatalogScreenTest, TheStarterSetAsksThenPostsAndSaysHowManyWereAdded) {
    openScreen("manager", kRows);
    server().on(post, starterPath, Answer::json(json(R"({"added":0})")).after(300ms));
    ASSERT_TRUE(click(starterButton()));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(dialogTitle(question), u"كتالوج جاهز؟"_s);
    EXPECT_EQ(labelText(question, u"message"_s),
              u"سنضيف أكثر من 50 تحليلًا شائعًا بوحداتها ونطاقاتها للبالغين. يجب مراجعة كل نطاق "
              u"على أجهزتك وكيماوياتك وكتابة الأسعار. ما لديك لن يتغيّر."_s);
    EXPECT_EQ(findByName<QPushButton>(question, u"confirmButton"_s)->text(), u"أضف"_s);
    // The button is blocked while the question is open, not only during the request, so the set
    // cannot be asked for twice.
    EXPECT_FALSE(starterButton()->isEnabled());
    ASSERT_TRUE(answer(question, "backButton"));
    ASSERT_TRUE(waitUntil([&] { return starterButton()->isEnabled(); }));
    EXPECT_EQ(count(post, starterPath), 0);

    ASSERT_TRUE(click(starterButton()));
    question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(answer(question, "confirmButton"));
    ASSERT_TRUE(waitUntil([&] { return count(post, starterPath) == 1; }));
    EXPECT_FALSE(starterButton()->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
    // The number comes from the answer's "added" field. Zero is still reported, as the user has to
    // learn that nothing new came in.
    EXPECT_EQ(message(), u"أُضيف 0 تحليل. راجع النطاقات والأسعار."_s);
    EXPECT_TRUE(server().requestsTo(post, starterPath).front().body.isEmpty());
    ASSERT_TRUE(waitUntil([&] { return count(get, testsPath) == 2; }));
    EXPECT_TRUE(starterButton()->isEnabled());
}

// Runs the three kinds of change against a server that refuses them. Each must show the server's
// own message, send one request, skip the reload and leave the page ready for another try.
TEST_F(LabCatalogScreenTest, FailuresAreShownAndTheListIsNotReloaded) {
    struct Case {
        const char* action;
        QString method;
        QString path;
    };
    for (const Case& c :
         {Case{"save", patch, testsPath + u"/5"_s}, Case{"delete", del, testsPath + u"/5"_s},
          Case{"starter", post, starterPath}}) {
        SCOPED_TRACE(c.action);
        app.emplace();
        openScreen("owner", kRows);
        server().on(c.method, c.path, Answer::json(json(R"({"message":"الخادم رفض الطلب"})"), 422));
        const std::string action = c.action;
        if (action == "save") {
            QDialog* editor = editorOf(0);
            ASSERT_NE(editor, nullptr);
            // The editor is saved without a change; that still sends the PATCH which the server
            // then refuses.
            ASSERT_TRUE(save(editor));
        } else {
            if (action == "delete")
                tapBin(0);
            else
                ASSERT_TRUE(click(starterButton()));
            QDialog* question = openDialog(view.get());
            ASSERT_NE(question, nullptr);
            ASSERT_TRUE(answer(question, "confirmButton"));
        }
        ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), u"الخادم رفض الطلب"_s);
        EXPECT_EQ(count(c.method, c.path), 1);
        EXPECT_EQ(count(get, testsPath), 1);
        // The message can be visible before the page has released its buttons and the bin, so
        // their state is waited for.
        EXPECT_TRUE(waitUntil([&] {
            return addButton()->isEnabled() && starterButton()->isEnabled() &&
                   !list()->isDeleting(5);
        }));
        TearDown();
    }
}

TEST_F(LabCatalogScreenTest, AReloadAfterASaveKeepsTheScrollPosition) {
    // The test with id n is at row n - 1 and has the price n, so an expected text can be worked
    // out from the id alone.
    std::string rows = R"({"data":[)";
    for (int id = 1; id <= 300; ++id)
        rows += std::string(id > 1 ? "," : "") + R"({"id":)" + std::to_string(id) +
                R"(,"name":"Test )" + std::to_string(id) + R"(","price":)" + std::to_string(id) +
                "}";
    rows += "]}";
    openScreen("owner", rows.c_str());
    // The rows must be laid out first: while the scroll range is shorter than 9,000, the value set
    // next would be cut down to its end.
    ASSERT_TRUE(waitUntil([&] { return list()->verticalScrollBar()->maximum() > 10'000; }));
    list()->verticalScrollBar()->setValue(9'000);
    // The point lies a little below the upper edge of the view, so it hits the row the user sees
    // at the top.
    const QModelIndex top = list()->indexAt(QPoint(list()->viewport()->width() / 2, 40));
    ASSERT_TRUE(top.isValid());

    // The save changes the price of the row at the top; the reload brings it.
    const qint64 id = *list()->rows()->record(top).id;
    const std::string name = std::to_string(id);
    // The quoted name together with the closing brace fits one row only. For id 120 the text ends
    // in "price":120} and is replaced by one that ends in "price":1205}.
    const std::string was = R"("name":"Test )" + name + R"(","price":)" + name + "}";
    std::string changed = rows;
    changed.replace(changed.find(was), was.size(),
                    R"("name":"Test )" + name + R"(","price":)" + name + "5}");
    // The PATCH answer carries no row, so the new price can reach the list only through the
    // reload.
    server().on(patch, testsPath + u'/' + QString::number(id), Answer::json(json("{}")));
    server().on(get, testsPath, Answer::json(json(changed.c_str())));
    tapRow(top.row());
    QDialog* editor = openDialog(view.get());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(save(editor));
    ASSERT_TRUE(waitUntil([&] { return count(get, testsPath) == 2; }));
    ASSERT_TRUE(waitUntil([&] {
        const int at = list()->rows()->rowOf(id);
        // Waits for the new price in the row itself, since the GET is counted before its answer
        // has reached the list.
        return at >= 0 && list()->rows()->record(at).subtitle().contains(v((name + "5").c_str()));
    }));
    EXPECT_EQ(list()->verticalScrollBar()->value(), 9'000);
    // The same position must still give the same row: an unchanged scroll value alone would not
    // show that the rows kept their places.
    EXPECT_EQ(list()->indexAt(QPoint(list()->viewport()->width() / 2, 40)), top);
}

} // namespace
} // namespace zuvo::test
