/*
 * Tests the results page from the outside: the fake server supplies rows, a member signs in with a
 * role, and the checks read buttons, rows, dialogs and the exact requests sent. Two parameterised
 * suites tabulate which rows and roles show which buttons and which tap opens which dialog. The
 * single tests follow one action through its request, its reply and the reload after it. A GET
 * count of 1 means that just the first load ran, and 2 means that one reload followed.
 */
#include "tests/lab/features/results/results_fixture.h"

#include "kit/widgets/router_view.h"
#include "lab/features/results/culture_form.h"
#include "lab/features/results/lab_screens.h"

#include "tests/support/core/run_task.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/ltr.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

namespace zuvo::lab {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

class ResultsScreenTest : public ResultsFixture {};

// The value is a JSON string here and a number in kApproved, so rows of both kinds pass through
// the page.
const char* const kDraft = R"({"id": 5, "test": "CBC", "value": "12", "flag": "normal",
                               "status": "draft"})";
const char* const kApproved = R"({"id": 6, "test": "TSH", "value": 2, "flag": "normal",
                                  "status": "approved"})";
// Carries a unit and no critical_note, so the call to the doctor is still to be recorded.
const char* const kCritical = R"({"id": 7, "test": "K", "value": 7.1, "unit": "mmol/L",
                                  "flag": "critical", "status": "draft"})";

// Keeps the order given, so a row's place in the braces is the index that tapRow() and lines()
// use. No rows give an empty array.
Json list(const std::vector<const char*>& rows) {
    Json out = Json::array();
    for (const char* row : rows)
        out.push_back(json(row));
    return out;
}

// What the results section shows besides its rows.
struct SectionCase {
    const char* name;
    const char* role;
    // Its size is also the number of lines the section must list.
    std::vector<const char*> rows;
    // Needs at least one row and no draft: true for {kApproved}, false for {} and for {kApproved,
    // kDraft}.
    bool approvedLine;
    // One approved row is enough, even beside a draft, and the role makes no difference: the
    // receptionist prints as the owner does.
    bool print;
    // The label follows the rows: "إدخال النتائج" when there are none, "تعديل المسودة" as soon as
    // there is one, even if it is approved as in the manager's case.
    QString enter; // empty: no entry button
    bool culture;
    // Takes both a draft and a role that may approve. The owner has it with mixed rows; the
    // manager lacks it when the one row is already approved.
    bool approve;
    // Expected where a draft remains but the role may not approve it, so it is not true together
    // with approve. An empty list shows neither.
    bool reviewerOnly;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as raw bytes.
void PrintTo(const SectionCase& c, std::ostream* os) {
    *os << c.name;
}

class SectionTest : public ResultsFixture, public ::testing::WithParamInterface<SectionCase> {};

// Compares each widget's visibility with a flag, so a button that shows when it should be hidden
// fails just like a missing one.
TEST_P(SectionTest, ButtonsAndLinesFollowTheRowsAndTheRole) {
    const SectionCase& c = GetParam();
    open(c.role, list(c.rows));
    EXPECT_EQ(shown(u"approvedLine"_s), c.approvedLine);
    EXPECT_EQ(shown(u"printReportButton"_s), c.print);
    EXPECT_EQ(shown(u"enterResultsButton"_s), !c.enter.isEmpty());
    // The label is read only where a button is expected; a receptionist's page may have no such
    // widget to ask.
    if (!c.enter.isEmpty()) {
        EXPECT_EQ(named<QPushButton>(u"enterResultsButton"_s)->text(), c.enter);
    }
    EXPECT_EQ(shown(u"cultureButton"_s), c.culture);
    EXPECT_EQ(shown(u"approveButton"_s), c.approve);
    EXPECT_EQ(shown(u"reviewerOnlyLine"_s), c.reviewerOnly);
    // The cast keeps the comparison signed on both sides, since QList counts in qsizetype and
    // std::vector in size_t.
    EXPECT_EQ(lines().size(), qsizetype(c.rows.size()));
    // The samples' button is everyone's.
    EXPECT_TRUE(shown(u"newSampleButton"_s));
}

// The three mixed cases share their rows, so their differences come from the role alone: the owner
// may enter and approve, the technician enters but gets the reviewer line, and the receptionist
// gets that line and printing. The names end up in the test names, so they are limited to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(States, SectionTest,
                         ::testing::Values(SectionCase{"empty_for_the_owner",
                                                       "owner",
                                                       {},
                                                       false,
                                                       false,
                                                       u"إدخال النتائج"_s,
                                                       true,
                                                       false,
                                                       false},
                                           SectionCase{"all_approved_for_a_manager",
                                                       "manager",
                                                       {kApproved},
                                                       true,
                                                       true,
                                                       u"تعديل المسودة"_s,
                                                       true,
                                                       false,
                                                       false},
                                           SectionCase{"mixed_for_the_owner",
                                                       "owner",
                                                       {kApproved, kDraft},
                                                       false,
                                                       true,
                                                       u"تعديل المسودة"_s,
                                                       true,
                                                       true,
                                                       false},
                                           SectionCase{"mixed_for_a_technician",
                                                       "technician",
                                                       {kApproved, kDraft},
                                                       false,
                                                       true,
                                                       u"تعديل المسودة"_s,
                                                       true,
                                                       false,
                                                       true},
                                           SectionCase{"mixed_for_a_receptionist",
                                                       "receptionist",
                                                       {kApproved, kDraft},
                                                       false,
                                                       true,
                                                       QString(),
                                                       false,
                                                       false,
                                                       true},
                                           SectionCase{"drafts_for_a_cashier",
                                                       "cashier",
                                                       {kDraft},
                                                       false,
                                                       false,
                                                       QString(),
                                                       false,
                                                       false,
                                                       true},
                                           SectionCase{"empty_for_a_receptionist",
                                                       "receptionist",
                                                       {},
                                                       false,
                                                       false,
                                                       QString(),
                                                       false,
                                                       false,
                                                       false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The unit joins the number inside one ltr() part, "7.1 mmol/L", while a row without a unit has
// its bare value, "12". The test name sits in an rtl() part of its own, so the two directions do
// not mix within the title.
TEST_F(ResultsScreenTest, ShowsTheRowsAsTheServerListsThem) {
    open("technician", list({kCritical, kDraft}));
    EXPECT_EQ(screen->title(), u"العينات والنتائج"_s);
    const QList<ResultLine> shownLines = lines();
    // Stops here on a wrong size, because the checks below index both lines.
    ASSERT_EQ(shownLines.size(), 2);
    EXPECT_EQ(shownLines[0].title, rtl(u"K"_s) + u": "_s + ltr(u"7.1 mmol/L"_s));
    EXPECT_EQ(shownLines[0].subtitle, u"اضغط وسجّل من أُبلغ"_s);
    EXPECT_EQ(shownLines[0].chip, u"حرج"_s);
    EXPECT_EQ(shownLines[1].title, rtl(u"CBC"_s) + u": "_s + ltr(u"12"_s));
}

// A row first measured with one antibiotic comes back under the same id with ten. The list must
// measure it again instead of keeping the old height, which would cut off the longer subtitle.
TEST_F(ResultsScreenTest, ARowGrowsWhenAReloadLengthensItsSubtitle) {
    Json culture = json(R"({"id": 8, "test": "Urine culture", "value": "E. coli",
                            "flag": "abnormal", "status": "draft",
                            "details": {"antibiotics": [{"name": "Amikacin", "result": "S"}]}})");
    open("technician", Json::array({culture}));
    RecordListView* rows = results()->list();
    // Fetches the index anew on each call, since a reload may reset the model and leave a stored
    // index invalid.
    const auto height = [&] { return rows->visualRect(results()->model()->index(0)).height(); };
    const int before = height();
    // Extends the same Json object, so id, test, value and flag stay equal and the subtitle is
    // what can make the row taller.
    for (const char* name : {"Ceftriaxone", "Cefotaxime", "Ceftazidime", "Cefepime", "Meropenem",
                             "Imipenem", "Gentamicin", "Ciprofloxacin", "Levofloxacin"})
        culture["details"]["antibiotics"].push_back({{"name", name}, {"result", "R"}});
    server().on(u"GET"_s, valuesPath, rowsAnswer(Json::array({culture})));
    // Both lists are invalidated because reloadedTo(2) waits for a second GET of each, not of the
    // values alone.
    container().invalidate(lab_screens::valuesProvider(55));
    container().invalidate(lab_screens::samplesProvider(55));
    ASSERT_TRUE(reloadedTo(2));
    // Polled, since the view may lay its rows out some time after the new data has arrived.
    EXPECT_TRUE(waitUntil([&] { return height() > before; })) << before;
}

// Tapping a row: who may do what.
struct TapCase {
    const char* name;
    const char* role;
    const char* row;
    QString dialog; // the title of the dialog the tap opens; empty: none
};

void PrintTo(const TapCase& c, std::ostream* os) {
    *os << c.name;
}

class TapTest : public ResultsFixture, public ::testing::WithParamInterface<TapCase> {};

// Taps the single row and compares the title of whatever opens. A tap without effect and an
// expected empty title compare equal, so one check serves both kinds of case.
TEST_P(TapTest, OpensTheDialogOfItsRuleOrNothing) {
    const TapCase& c = GetParam();
    open(c.role, list({c.row}));
    tapRow(0);
    QDialog* dialog = nullptr;
    // findChildren() also returns hidden dialogs, hence the visibility test.
    for (QDialog* d : screen->findChildren<QDialog*>())
        if (d->isVisible())
            dialog = d;
    EXPECT_EQ(dialog ? dialog->windowTitle() : QString(), c.dialog);
    if (dialog)
        dialog->done(QDialog::Rejected);
    // Waits for the dialog to be gone from the screen's children, which hiding it alone would not
    // achieve.
    EXPECT_TRUE(waitUntil([&] { return screen->findChildren<QDialog*>().isEmpty(); }));
}

// Abnormal but not critical, and without a note: the owner's tap still opens the critical-call
// dialog.
const char* const kAbnormal = R"({"id": 8, "test": "Urine", "value": "+", "flag": "abnormal",
                                  "status": "draft"})";
// Approved and with its critical_note filled in, so a manager's tap leads to the amendment and not
// to the call.
const char* const kReportedApproved = R"({"id": 9, "test": "K", "value": 7.1, "flag": "critical",
                                          "status": "approved", "critical_note": "هاتف"})";
// Like the row above, but with a "details" object, empty here. Even the owner's tap opens nothing.
const char* const kApprovedCulture = R"({"id": 10, "test": "Culture", "value": "growth",
                                         "flag": "abnormal", "status": "approved",
                                         "critical_note": "تم", "details": {}})";

// Where several cases share a row, the role decides: kCritical opens the call dialog for a
// technician but not for a receptionist or a cashier, and kReportedApproved can be amended by a
// manager but not by a technician. kDraft, a normal value, has no dialog even for the owner.
INSTANTIATE_TEST_SUITE_P(
    Roles, TapTest,
    ::testing::Values(
        TapCase{"critical_by_a_technician", "technician", kCritical, u"إبلاغ قيمة حرجة"_s},
        TapCase{"critical_by_a_receptionist", "receptionist", kCritical, QString()},
        TapCase{"critical_by_a_cashier", "cashier", kCritical, QString()},
        TapCase{"abnormal_by_the_owner", "owner", kAbnormal, u"إبلاغ قيمة حرجة"_s},
        TapCase{"approved_by_a_manager", "manager", kReportedApproved, u"تصحيح "_s + rtl(u"K"_s)},
        TapCase{"approved_by_a_technician", "technician", kReportedApproved, QString()},
        TapCase{"approved_culture_by_the_owner", "owner", kApprovedCulture, QString()},
        TapCase{"draft_by_the_owner", "owner", kDraft, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the same call twice, first refused with status 500 and then accepted, to show that the
// refusal brings up the server's message and leaves the lists alone.
TEST_F(ResultsScreenTest, CriticalCallSendsTheNoteAndReloadsOnlyOnSuccess) {
    open("technician", list({kCritical}));
    const QString path = u"/provider/12/lab-values/7/critical-call"_s;
    server().queue(u"POST"_s, path, refusal(nullptr, "تعذّر التسجيل", 500));
    tapRow(0);
    QString hint;
    EXPECT_EQ(answerReason(u"د. سامي بالهاتف"_s, &hint), u"إبلاغ قيمة حرجة"_s);
    EXPECT_EQ(hint, u"من تم إبلاغه وكيف"_s);
    ASSERT_TRUE(waitUntil([&] { return message() == u"تعذّر التسجيل"_s; }));
    EXPECT_EQ(body(u"POST"_s, path), R"({"note":"د. سامي بالهاتف"})");
    // Read after the message has appeared, when the refused request is known to be over; a count
    // of 1 is still the first load.
    EXPECT_EQ(count(u"GET"_s, valuesPath), 1);

    server().on(u"POST"_s, path, Answer::json(json("{}")));
    // The row must still accept a tap after the refusal, so the user can try again.
    tapRow(0);
    answerReason(u"الطبيب المعالج"_s);
    ASSERT_TRUE(reloadedTo(2));
    EXPECT_EQ(body(u"POST"_s, path), R"({"note":"الطبيب المعالج"})");
}

// Follows a correction from the prefilled form to the request. The value travels as a JSON string
// even though the server sent it as a number.
TEST_F(ResultsScreenTest, AmendmentSendsTheValueInAsciiDigitsWithTheReason) {
    open("owner", list({kApproved}));
    const QString path = u"/provider/12/orders/55/values/6/amend"_s;
    server().on(u"POST"_s, path, Answer::json(json("{}")));
    tapRow(0);
    // answerReason() does not fit this dialog, whose reason is a FormField and not a
    // QPlainTextEdit, and which has a value to fill in as well.
    QDialog* dialog = openDialog(screen.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), u"تصحيح "_s + rtl(u"TSH"_s));
    auto* value = findByName<FormField>(dialog, u"value"_s);
    ASSERT_NE(value, nullptr);
    // The form starts from the current value: the number 2 in the row appears as the text "2".
    EXPECT_EQ(value->text(), u"2"_s);
    // The typed text takes the place of the prefilled 2. Its outer spaces are dropped and the
    // Arabic-Indic digits are converted, so " ٢.٥ " is sent as "2.5".
    typeText(value->input(), u" ٢.٥ "_s);
    typeText(findByName<FormField>(dialog, u"reason"_s)->input(), u"خطأ نقل"_s);
    click(findByName<QAbstractButton>(dialog, u"confirmButton"_s));
    ASSERT_TRUE(reloadedTo(2));
    EXPECT_EQ(body(u"POST"_s, path), R"({"value":"2.5","reason":"خطأ نقل"})");
}

TEST_F(ResultsScreenTest, CancelledAmendmentSendsNothing) {
    open("manager", list({kApproved}));
    tapRow(0);
    QDialog* dialog = openDialog(screen.get());
    ASSERT_NE(dialog, nullptr);
    click(findByName<QAbstractButton>(dialog, u"backButton"_s));
    // Without this wait the openDialog() below could find the old dialog, still on its way out,
    // and pass for the wrong reason.
    ASSERT_TRUE(waitUntil([&] { return screen->findChildren<QDialog*>().isEmpty(); }));
    // The row can be tapped again once its dialog is gone.
    tapRow(0);
    ASSERT_NE(openDialog(screen.get()), nullptr);
    // Read last, so it covers the cancelled dialog as well as the second opening.
    EXPECT_EQ(count(u"POST"_s, u"/provider/12/orders/55/values/6/amend"_s), 0);
}

// Follows one click through the link request to the opener, with the button disabled in between so
// that a second click cannot ask for another link.
TEST_F(ResultsScreenTest, PrintOpensTheReportLinkOnce) {
    open("receptionist", list({kApproved}));
    const QString path = u"/provider/12/orders/55/report-link"_s;
    // The delay of 150 ms keeps the request under way while the disabled button is checked; an
    // immediate answer could enable it again first.
    server().on(u"POST"_s, path,
                Answer::json(json(R"({"url": "https://lab.example/r/55"})"))
                    .after(std::chrono::milliseconds(150)));
    auto* print = named<QPushButton>(u"printReportButton"_s);
    click(print);
    EXPECT_FALSE(print->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return opener->opened.size() == 1; }));
    EXPECT_EQ(opener->opened.front(), QUrl(u"https://lab.example/r/55"_s));
    // Waited for separately, because the link may be opened before the button leaves its busy
    // state.
    EXPECT_TRUE(waitUntil([&] { return print->isEnabled(); }));
    EXPECT_EQ(count(u"POST"_s, path), 1);
    EXPECT_EQ(count(u"GET"_s, valuesPath), 1); // printing reloads nothing
}

// The rows stay the same and only the role changes, so buttons, tap action and subtitle must
// follow the session and not be fixed when the page is built.
TEST_F(ResultsScreenTest, ARoleChangedBySessionRefreshChangesTheActions) {
    open("receptionist", list({kCritical}));
    EXPECT_FALSE(shown(u"enterResultsButton"_s));
    EXPECT_EQ(lines().front().tap, ResultLine::Tap::None);
    // Set after open(), so the sign-in still yields a receptionist and the refresh is what brings
    // the technician.
    server().queue(u"GET"_s, u"/me"_s, userAnswer(memberUser("technician")));
    runTask(container().notifier(lab::sessionProvider).refresh());
    // Checked without waiting: the page has to reflect the new role by the time the refresh has
    // finished.
    EXPECT_TRUE(shown(u"enterResultsButton"_s));
    EXPECT_TRUE(shown(u"cultureButton"_s));
    EXPECT_EQ(lines().front().tap, ResultLine::Tap::CriticalCall);
    EXPECT_EQ(lines().front().subtitle, u"اضغط وسجّل من أُبلغ"_s);
}

// The culture form opens above the page; it is filled in or left as a user would.
class ResultsCultureTest : public ResultsFixture {
protected:
    void SetUp() override {
        // A window of its own for the router's pages. The results page stands beside it and shares
        // just the router, so a pushed form appears here as currentPage().
        view = std::make_unique<kit::RouterView>(&router);
        view->resize(760, 1200);
        view->show();
    }
    void TearDown() override {
        // The view holds a pointer to router and goes first; the base class then destroys the
        // results page.
        view.reset();
        ResultsFixture::TearDown();
    }
    // Presses "نتيجة مزرعة" and waits for the form.
    CultureForm* openCulture() {
        // While the blank "/" page is current the cast yields null, so the same expression tells
        // when the form has arrived. A failed click or a timeout gives nullptr, which callers
        // assert on.
        if (!click(named<QPushButton>(u"cultureButton"_s)) ||
            !waitUntil([&] { return qobject_cast<CultureForm*>(view->currentPage()); }))
            return nullptr;
        return qobject_cast<CultureForm*>(view->currentPage());
    }

    std::unique_ptr<kit::RouterView> view;
};

TEST_F(ResultsCultureTest, LeftWithoutAReportSendsNothing) {
    open("technician", Json::array());
    // Fetched before the form opens and kept, because the results page lives on and its button is
    // checked both during and after the form.
    auto* culture = named<QPushButton>(u"cultureButton"_s);
    ASSERT_NE(openCulture(), nullptr);
    EXPECT_FALSE(culture->isEnabled()) << "one culture form at a time";
    // Stands for going back without saving. The button's return to enabled shows that the page has
    // noticed, so the counts below are not read too early.
    router.pop();
    ASSERT_TRUE(waitUntil([&] { return culture->isEnabled(); }));
    EXPECT_EQ(count(u"PUT"_s, u"/provider/12/orders/55/culture"_s), 0);
    EXPECT_EQ(count(u"GET"_s, valuesPath), 1);
}

// Fills in part of the form and checks the whole request, then the reload of both lists.
TEST_F(ResultsCultureTest, ASavedReportIsSentUnchangedAndBothListsReload) {
    const QString path = u"/provider/12/orders/55/culture"_s;
    // In place before the form is saved, so the PUT succeeds and the reload can follow.
    server().on(u"PUT"_s, path, Answer::json(Json{{"data", Json::object()}}));
    open("technician", Json::array());
    CultureForm* form = openCulture();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(typeText(findByName<FormField>(form, u"test"_s)->input(), u" مزرعة بول "_s));
    ASSERT_TRUE(typeText(findByName<FormField>(form, u"organism"_s)->input(), u"E. coli"_s));
    ASSERT_TRUE(click(findByName<QPushButton>(form, u"antibiotic-5-S"_s))); // Meropenem
    ASSERT_TRUE(click(findByName<QPushButton>(form, u"saveButton"_s)));
    ASSERT_TRUE(reloadedTo(2));
    // Compared as text, so the order of the keys counts too. Fields left empty are sent as null
    // and not omitted, growth is true without being touched, the spaces around the test name are
    // trimmed, and of the antibiotics just the one with a chosen result is listed.
    EXPECT_EQ(body(u"PUT"_s, path),
              R"({"test":"مزرعة بول","growth":true,"specimen":null,"organism":"E. coli",)"
              R"("count":null,"notes":null,"antibiotics":[{"name":"Meropenem","result":"S"}]})");
}

// Does the steps of open() by hand, since open() would program a successful answer for the values.
// openPage() still returns, because an error counts as settled.
TEST_F(ResultsScreenTest, AFailedListShowsItsErrorAndTheRetryReloadsBoth) {
    server().on(u"GET"_s, valuesPath, refusal(nullptr, "القيم غير متاحة", 500));
    server().on(u"GET"_s, samplesPath, rowsAnswer(Json::array()));
    signIn("technician");
    openPage();
    // The samples loaded, so their section keeps working beside the failed values.
    EXPECT_TRUE(shown(u"newSampleButton"_s));
    auto* retry = named<QPushButton>(u"retryButton"_s);
    ASSERT_NE(retry, nullptr);
    // Replaced before the click, so the retry's GET finds rows where the first one found the
    // error.
    server().on(u"GET"_s, valuesPath, rowsAnswer(list({kDraft})));
    click(retry);
    // The samples are fetched a second time as well, although their first load succeeded.
    ASSERT_TRUE(reloadedTo(2));
    EXPECT_EQ(lines().size(), 1);
    EXPECT_TRUE(shown(u"enterResultsButton"_s));
}

} // namespace
} // namespace zuvo::lab
