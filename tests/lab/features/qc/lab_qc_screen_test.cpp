/*
 * Exercises a quality control page against the harness's server: what each role sees, how runs are
 * worded, how the page behaves across reloads and failures, how a resolve is asked for, sent and
 * reported, and how long 20,000 rows take. A test opens the page with a role and an overview in
 * JSON, then reads the rows and counts the requests by path. Invalidating the overview's provider
 * forces a reload, which builds the lists anew, so widgets are looked up again or held in a
 * QPointer. Tests that loop over cases and open the page in each one rebuild the app in between,
 * so that every case starts with its own session and request counts.
 */
#include "core/src/theme/colors.h"
#include "tests/lab/features/qc/qc_fixture.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/screen_page.h"

#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtGui/QPixmap>

#include <cstdio>

#include <chrono>
#include <functional>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;
using lab::lab_qc_screen::resolveRow;
using lab::lab_qc_screen::ResolveRow;
using lab::lab_qc_screen::RunRow;

// Test 3 is listed twice as out of control and has two runs under different names, CBC and CBC II,
// so the answer tests both the removal of duplicates and the choice of the name. The numbers come
// in mixed forms on purpose of the checks: 5.2, the string "130" and -4.
const char* kRuns = R"({
  "data": [
    {"test_id": 3, "test": "CBC", "level": "normal", "value": 5.2, "mean": 5, "sd": 0.2,
     "z": 1.0, "status": "in_control"},
    {"test_id": 4, "test": "سكر صائم", "level": "high", "value": "130", "mean": 120, "sd": 4,
     "z": 2.5, "status": "warning"},
    {"test_id": 3, "test": "CBC II", "level": "low", "value": 2, "mean": 3, "sd": 0.25,
     "z": -4, "status": "out"}
  ],
  "out_of_control_tests": [3, 3],
  "due_tests": [{"id": 4}, {"id": 5}, {"id": 6}]})";

// Expected title of a resolve row. The names include Arabic ones, which fromLatin1 would garble,
// so the bytes are read as UTF-8.
QString resolveTitle(const char* name) {
    return rtl(QString::fromUtf8(name)) + u": خارج السيطرة"_s;
}

class LabQcScreenTest : public QcFixture {};

// From the same kRuns each role gets the alarm card, the due row and the runs, while the resolve
// rows appear for the owner and the manager and not for the receptionist or the technician.
TEST_F(LabQcScreenTest, TheOverviewShowsItsRowsForEachRole) {
    struct Case {
        const char* name;
        const char* role; // nullptr: no selected membership
        const char* overview;
        QStringList alarm;   // the red card's title
        QStringList resolve; // the resolve rows' titles
        QStringList due;     // the due row
        // Follows the runs alone: with no runs the text shows even when a test is due.
        bool empty;          // "لا توجد تشغيلات بعد."
        QStringList runTitles;
    };
    // The title counts the ids as sent, repeats included: [3, 3] gives 2, although one resolve row
    // follows.
    const QString alarm2 = u"2 تحليل خارج السيطرة"_s;
    const QString due3 = u"3 تحليلًا لم يُشغَّل ضابطه اليوم بعد"_s;
    const QStringList threeRuns{rtl(u"CBC"_s) + u" · طبيعي"_s, rtl(u"سكر صائم"_s) + u" · مرتفع"_s,
                                rtl(u"CBC II"_s) + u" · منخفض"_s};
    // In the case with distinct ids, [7,5,7,"8",5,2.5,"x"] counts 7 entries but gives three rows,
    // for 7, 5 and 8: repeats are merged, the string "8" is read as an id, and 2.5 and "x" give no
    // row. Test 7 has no run, so it takes the fallback name. Test 5 takes it too, because its
    // first run has no name and the later run's name is not used.
    const std::vector<Case> cases = {
        {"no runs, nothing out of control, nothing due",
         "owner",
         R"({"data":[],"out_of_control_tests":[]})",
         {},
         {},
         {},
         true,
         {}},
        {"an answer without its lists", "owner", R"({})", {}, {}, {}, true, {}},
        {"a repeated id: one row, named by its first run, counted twice",
         "owner",
         kRuns,
         {alarm2},
         {resolveTitle("CBC")},
         {due3},
         false,
         threeRuns},
        {"a manager resolves too",
         "manager",
         kRuns,
         {alarm2},
         {resolveTitle("CBC")},
         {due3},
         false,
         threeRuns},
        {"a receptionist sees the card and the runs only",
         "receptionist",
         kRuns,
         {alarm2},
         {},
         {due3},
         false,
         threeRuns},
        {"a technician neither", "technician", kRuns, {alarm2}, {}, {due3}, false, threeRuns},
        {"distinct ids in first-appearance order; no run or no name gives تحليل",
         "owner",
         R"({"data":[{"test_id":5,"level":"normal","status":"out"},
                     {"test_id":5,"test":"Later name","level":"normal","status":"out"},
                     {"test_id":"8","test":"TSH","level":"low","status":"out"}],
             "out_of_control_tests":[7,5,7,"8",5,2.5,"x"],"due_tests":[]})",
         {u"7 تحليل خارج السيطرة"_s},
         {resolveTitle("تحليل"), resolveTitle("تحليل"), resolveTitle("TSH")},
         {},
         false,
         {rtl(u"تحليل"_s) + u" · طبيعي"_s, rtl(u"Later name"_s) + u" · طبيعي"_s,
          rtl(u"TSH"_s) + u" · منخفض"_s}},
        {"a due list of one, without anything out of control",
         "owner",
         R"({"data":[],"out_of_control_tests":[],"due_tests":[1]})",
         {},
         {},
         {u"1 تحليلًا لم يُشغَّل ضابطه اليوم بعد"_s},
         true,
         {}},
        {"due_tests that is no list counts as absent",
         "owner",
         R"({"data":[],"due_tests":3})",
         {},
         {},
         {},
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.role, c.overview);
        auto* screen = qobject_cast<ScreenPage*>(page());
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), u"ضبط الجودة"_s);
        EXPECT_EQ(texts(u"qcAlarmTitle"_s), c.alarm);
        EXPECT_EQ(texts(u"qcAlarmSubtitle"_s),
                  c.alarm.isEmpty() ? QStringList()
                                    : QStringList{u"أوقف نتائجه حتى يُصلَح، ثم أعد التشغيل."_s});
        const QList<ResolveRow> resolve = resolveRows();
        QStringList resolveTitles;
        for (const ResolveRow& row : resolve)
            resolveTitles.append(row.title);
        EXPECT_EQ(resolveTitles, c.resolve);
        // With nothing to resolve the list widget is absent altogether, not present and empty.
        EXPECT_EQ(resolveList() != nullptr, !c.resolve.isEmpty());
        for (int i = 0; i < resolve.size(); ++i) {
            EXPECT_EQ(resolve[i].subtitle, u"صحّح، ثم أعد تشغيل الضابط، ثم سجّل الإجراء"_s);
            // Every row has its "اتصلّح", named for its test.
            QAbstractButton* action = resolveAction(i);
            ASSERT_NE(action, nullptr);
            EXPECT_TRUE(action->isEnabled());
            // The visible label is the same on each row, so the accessible name adds the row's
            // title to tell them apart.
            EXPECT_EQ(action->accessibleName(), u"اتصلّح، "_s + resolve[i].title);
        }
        EXPECT_EQ(texts(u"qcDueTitle"_s), c.due);
        EXPECT_EQ(texts(u"qcEmpty"_s),
                  c.empty ? QStringList{u"لا توجد تشغيلات بعد."_s} : QStringList());
        QStringList titles;
        for (const RunRow& row : runRows())
            titles.append(row.title);
        EXPECT_EQ(titles, c.runTitles);
        // The overview of every test: no test id asked for.
        ASSERT_EQ(count(get, overviewPath), 1);
        EXPECT_FALSE(server().requestsTo(get, overviewPath).front().rawQuery.has_value());
        // Every role may record a run.
        ASSERT_NE(recordButton(), nullptr);
        EXPECT_TRUE(recordButton()->isVisible());
        EXPECT_EQ(recordButton()->label(), u"تشغيل ضابط"_s);
        // TearDown() comes first, because emplace() destroys the app that the page was built on.
        // The new app starts with an empty request log, which the count of 1 above relies on, and
        // after the last case it is what the fixture's own TearDown() finds.
        TearDown();
        app.emplace();
    }
}

// Needs no fixture: a run is read from JSON and turned into text without an app or a page.
TEST(QcRunText, AbsentValuesPrintNothingAndTheOthersShowAsSent) {
    struct Case {
        const char* run;
        QString title;
        QString subtitle;
    };
    const auto n = [](const char* text) { return ltr(QString::fromLatin1(text)); };
    // Numbers keep the form they were sent in: 5.0 keeps its decimal, "5" loses its quotes, and a
    // z of 0 is printed, not taken as absent. The brackets hold what there is: mean and sd, the
    // mean alone, or "± 1" alone, and they vanish when both are missing. A null level drops the
    // second half of the title, an unknown one such as L2 shows as it is, and an empty test name
    // gets the same fallback as a missing one.
    const std::vector<Case> cases = {
        {R"({"test":"CBC","level":"high","value":5.0,"mean":"5","sd":0.5,"z":0})",
         rtl(u"CBC"_s) + u" · مرتفع"_s,
         u"قراءة "_s + n("5.0") + u" (المتوسط "_s + n("5") + u" ± "_s + n("0.5") +
             u") · انحراف "_s + n("0")},
        {R"({"test":"CBC","level":"low","value":5,"mean":4,"sd":null,"z":null})",
         rtl(u"CBC"_s) + u" · منخفض"_s, u"قراءة "_s + n("5") + u" (المتوسط "_s + n("4") + u')'},
        {R"({"test":"CBC","level":"normal","value":5,"sd":1})", rtl(u"CBC"_s) + u" · طبيعي"_s,
         u"قراءة "_s + n("5") + u" (± "_s + n("1") + u')'},
        {R"({"test":"CBC","level":"normal","z":-1.25})", rtl(u"CBC"_s) + u" · طبيعي"_s,
         u"انحراف "_s + n("-1.25")},
        {R"({"level":null,"value":null,"mean":null,"sd":null,"z":null,"status":null})",
         rtl(u"تحليل"_s), QString()},
        {R"({"test":"","level":"L2","value":"١٢"})", rtl(u"تحليل"_s) + u" · L2"_s,
         u"قراءة "_s + ltr(u"١٢"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        const QcRun run = QcRun::fromJson(json(c.run));
        EXPECT_EQ(lab::lab_qc_screen::runTitle(run), c.title);
        EXPECT_EQ(lab::lab_qc_screen::runSubtitle(run), c.subtitle);
        // A JSON null written out as text would read "null", so this catches a field that was
        // printed without a check for absence.
        EXPECT_FALSE(lab::lab_qc_screen::runSubtitle(run).contains(u"null"_s));
    }
}

TEST_F(LabQcScreenTest, WithoutAMembershipTheResolveRowsAreHidden) {
    // No facility is selected: the page reads facility 0's overview.
    open(nullptr, kRuns, u"/provider/0/lab-qc"_s);
    // The alarm card and the runs need no role, so they stay while the resolve rows go.
    EXPECT_EQ(texts(u"qcAlarmTitle"_s), QStringList{u"2 تحليل خارج السيطرة"_s});
    EXPECT_EQ(resolveList(), nullptr);
    EXPECT_EQ(runRows().size(), 3);
}

TEST_F(LabQcScreenTest, RunsShowTheirNumbersAsSentAndTheStatusInItsColour) {
    open("owner", R"({"data":[
        {"test_id":3,"test":"CBC","level":"normal","value":5.2,"mean":5,"sd":0.2,"z":1.0,
         "status":"in_control"},
        {"test_id":4,"test":"GLU","level":"high","value":"130","mean":120.0,"sd":4,"z":2.5,
         "status":"warning"},
        {"test_id":3,"test":"CBC","level":"low","value":2,"mean":3,"sd":0.25,"z":-4,
         "status":"out"},
        {"test_id":9,"test":"TSH","level":"qc2","value":1,"mean":null,"status":"pending"}],
        "out_of_control_tests":[]})");
    const QList<RunRow> rows = runRows();
    ASSERT_EQ(rows.size(), 4);
    // Takes text, not numbers, so that the expected string keeps the exact form sent; 1.0 and
    // 120.0 would lose their zero as doubles.
    const auto subtitle = [](const char* value, const char* mean, const char* sd, const char* z) {
        return u"قراءة "_s + ltr(QString::fromLatin1(value)) + u" (المتوسط "_s +
               ltr(QString::fromLatin1(mean)) + u" ± "_s + ltr(QString::fromLatin1(sd)) +
               u") · انحراف "_s + ltr(QString::fromLatin1(z));
    };
    EXPECT_EQ(rows[0].subtitle, subtitle("5.2", "5", "0.2", "1.0"));
    EXPECT_EQ(rows[1].subtitle, subtitle("130", "120.0", "4", "2.5"));
    EXPECT_EQ(rows[2].subtitle, subtitle("2", "3", "0.25", "-4"));
    // An unknown level and status show as their own text; absent numbers print nothing.
    EXPECT_EQ(rows[3].title, rtl(u"TSH"_s) + u" · qc2"_s);
    EXPECT_EQ(rows[3].subtitle, u"قراءة "_s + ltr(u"1"_s));
    const QStringList statuses{rows[0].status, rows[1].status, rows[2].status, rows[3].status};
    EXPECT_EQ(statuses, (QStringList{u"في الحدود"_s, u"تحذير"_s, u"خارج السيطرة"_s, u"pending"_s}));
    EXPECT_EQ(rows[0].colour, QColor::fromRgba(0xFF1FA35B));
    EXPECT_EQ(rows[1].colour, QColor::fromRgba(0xFFF2A900));
    EXPECT_EQ(rows[2].colour, QColor::fromRgba(0xFFD93F3F));
    // A status that is not recognised takes the same colour as in_control, so only its text sets
    // it apart.
    EXPECT_EQ(rows[3].colour, QColor::fromRgba(0xFF1FA35B));

    // The list leaves room for the floating button under its last row.
    auto* list = named<QWidget>(u"qcList"_s);
    ASSERT_NE(list, nullptr);
    auto* scroll = list->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    auto* runList = named<QWidget>(u"qcRunList"_s);
    ASSERT_NE(runList, nullptr);
    QWidget* content = scroll->widget();
    // Both ends are measured in the content's coordinates: mapTo() carries the list's lower edge
    // there. A list ending at y = 900 in a content 1000 high would leave 100.
    const int below = content->height() - runList->mapTo(content, QPoint(0, runList->height())).y();
    EXPECT_GE(below, ScreenPage::kFloatingRoom);
}

// The role changes through the session alone. The overview's request count is still 1 at the end,
// so the page rebuilt its rows from the answer it already had.
TEST_F(LabQcScreenTest, ANewRoleShowsOrHidesTheResolveRowsWithoutAReload) {
    open("receptionist", kRuns);
    EXPECT_EQ(resolveList(), nullptr);
    const auto become = [&](const char* role) {
        Json extra = Json::object();
        extra["role"] = role;
        // The answer has to be queued before refresh() asks for it.
        server().queue(get, u"/me"_s, userAnswer(userJson(1, {membershipJson(12, "lab", extra)})));
        runTask(container().notifier(lab::sessionProvider).refresh());
    };
    become("manager");
    ASSERT_TRUE(waitUntil([&] { return resolveRows().size() == 1; }));
    become("cashier");
    ASSERT_TRUE(waitUntil([&] { return resolveList() == nullptr; }));
    EXPECT_EQ(runRows().size(), 3);
    EXPECT_EQ(count(get, overviewPath), 1);
}

TEST_F(LabQcScreenTest, AReloadKeepsThePageWhereItWasScrolled) {
    // Run 0 alone takes the given status; the others are in control. The number of runs differs
    // between the two answers, 40 and then 41, so that the arrival of the second shows in the row
    // count.
    const auto overview = [](int runs, const char* status) {
        Json data = Json::array();
        for (int i = 0; i < runs; ++i)
            data.push_back(Json{{"test_id", i},
                                {"test", "CBC"},
                                {"level", "normal"},
                                {"value", i},
                                {"status", i == 0 ? status : "in_control"}});
        return Json{{"data", data}, {"out_of_control_tests", Json::array()}};
    };
    open("owner", dumpJson(overview(40, "warning")).constData());
    // Looks the bar up on each call, because the reload replaces the list that owns it and a kept
    // pointer would dangle.
    auto scrollBar = [&] {
        auto* list = named<QWidget>(u"qcList"_s);
        auto* area = list ? list->findChild<QScrollArea*>() : nullptr;
        return area ? area->verticalScrollBar() : nullptr;
    };
    // setValue() clamps to the maximum, so the rows must be laid out and the range must exceed 600
    // before scrolling there.
    ASSERT_TRUE(waitUntil([&] { return scrollBar() && scrollBar()->maximum() > 600; }));
    scrollBar()->setValue(600);
    // The QPointer turns null if the old list is deleted, so a new list that happens to get the
    // same address is not mistaken for it.
    QPointer<QWidget> before = named<QWidget>(u"qcList"_s);
    server().on(get, overviewPath, Answer::json(overview(41, "out")));
    // The new answer is already in place, as invalidating is what makes the page ask again.
    container().invalidate(lab::lab_screens::qcProvider);
    ASSERT_TRUE(waitUntil([&] { return runRows().size() == 41; }));
    EXPECT_NE(named<QWidget>(u"qcList"_s), before.data());
    // Waited for, not read at once: the new list's bar can't hold 600 until its rows have given it
    // the range.
    ASSERT_TRUE(waitUntil([&] { return scrollBar()->value() == 600; }));
}

TEST_F(LabQcScreenTest, ALoadFailureShowsTheRetryThatLoadsAgain) {
    server().on(get, overviewPath, Answer::json(json(R"({"message":"تعذّر التحميل"})"), 500));
    // Signs in and pushes the page step by step, because the first answer must be the 500
    // registered above.
    signIn("owner");
    kit::ProviderContainer* c = &container();
    push([c](const kit::PageContext& page) { return new lab::LabQcScreen(*c, page); });
    ASSERT_TRUE(waitUntil([&] { return named<QPushButton>(u"retryButton"_s) != nullptr; }));
    server().on(get, overviewPath, Answer::json(json(kRuns)));
    ASSERT_TRUE(click(named<QPushButton>(u"retryButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return runRows().size() == 3; }));
    // One failed load and one from the retry; nothing else asks.
    EXPECT_EQ(count(get, overviewPath), 2);
}

// --- resolving ---

class QcResolveTest : public QcFixture {
protected:
    // The 3 is the test id that kRuns reports out of control, not the position of a row.
    static inline const QString resolvePath = u"/provider/12/lab-qc/3/resolve"_s;

    // Clicks the first row's "اتصلّح" and waits for the reason dialog.
    QDialog* startResolve() {
        // A null result means that the click did not land or that no dialog came, so callers
        // assert on it before using the dialog.
        if (!clickResolve(0))
            return nullptr;
        return openDialog(view.get());
    }
    static QPlainTextEdit* reason(QDialog* dialog) {
        return findByName<QPlainTextEdit>(dialog, u"reason"_s);
    }
    static bool confirm(QDialog* dialog) {
        return click(findByName<QPushButton>(dialog, u"confirmButton"_s));
    }
    // Counts visible dialogs, since a closed one can remain a child of the view until it is
    // deleted.
    int visibleDialogs() const {
        int shown = 0;
        for (QDialog* dialog : view->findChildren<QDialog*>())
            shown += dialog->isVisible() ? 1 : 0;
        return shown;
    }
};

TEST_F(QcResolveTest, AShortReasonKeepsTheDialogAndAFourLetterOneIsSentAsTyped) {
    open("owner", kRuns);
    // The delay of 300 ms keeps the request running long enough for the busy state to be checked.
    server().on(post, resolvePath, Answer::json(json(R"({"data":{}})")).after(300ms));
    QPointer<QDialog> dialog = startResolve();
    ASSERT_NE(dialog, nullptr);
    EXPECT_NE(findByText(dialog, u"الإجراء التصحيحي"_s), nullptr);
    EXPECT_EQ(reason(dialog)->placeholderText(), u"ماذا فعلتم (5 أحرف على الأقل)"_s);
    // The reload after the success builds another list, so this pointer serves the busy checks
    // made before it; the QPointer shows whether the list is still there.
    QPointer<lab::lab_qc_screen::ResolveList> list = resolveList();
    // The row is blocked from the moment the dialog opens, before anything is sent.
    EXPECT_FALSE(resolvable(0));

    // Two letters are refused inside the dialog. That nothing was sent for them shows later, where
    // the count of posts is exactly 1.
    ASSERT_TRUE(typeText(reason(dialog), u"تم"_s));
    ASSERT_TRUE(confirm(dialog));
    EXPECT_TRUE(dialog && dialog->isVisible());
    EXPECT_EQ(findByName<QLabel>(dialog, u"message"_s)->text(),
              u"اكتب السبب (٣ حروف على الأقل)."_s);

    // Four characters, one of them a space: sent as typed, not trimmed.
    ASSERT_TRUE(typeText(reason(dialog), u" نظف"_s));
    ASSERT_TRUE(confirm(dialog));
    ASSERT_TRUE(waitUntil([&] { return count(post, resolvePath) == 1; }));
    // Busy while the request runs: neither a double click nor its button sends more.
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isResolving(3));
    EXPECT_FALSE(resolvable(0));
    ASSERT_TRUE(clickResolve(0, true));
    QTest::keyClick(list->findChild<QAbstractButton*>(u"qcResolveAction"_s), Qt::Key_Space);
    // The 100 ms spent looking for a dialog fit inside the 300 ms of the answer's delay, so the
    // check falls while the request runs.
    EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
    // The overview reloads after the success, and the button can be pressed again.
    ASSERT_TRUE(waitUntil([&] { return count(get, overviewPath) == 2; }));
    ASSERT_TRUE(waitUntil([&] { return resolvable(0); }));
    EXPECT_EQ(count(post, resolvePath), 1);
    EXPECT_EQ(server().requestsTo(post, resolvePath).front().body,
              QByteArray(R"({"note":" نظف"})"));
    EXPECT_TRUE(message().isEmpty());
}

// After a refusal the row can be pressed again, but the overview is not loaded anew: its count
// stays 1 and the row keeps its title.
TEST_F(QcResolveTest, AFailedResolveShowsItsErrorAndTheListStays) {
    open("manager", kRuns);
    server().on(post, resolvePath, Answer::json(json(R"({"message":"لم يُعَد التشغيل"})"), 422));
    QDialog* dialog = startResolve();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(typeText(reason(dialog), u"غيّرنا الكاشف"_s));
    ASSERT_TRUE(confirm(dialog));
    ASSERT_TRUE(waitUntil([&] { return message() == u"لم يُعَد التشغيل"_s; }));
    ASSERT_TRUE(waitUntil([&] { return resolvable(0); }));
    EXPECT_EQ(server().requestsTo(post, resolvePath).front().body,
              QByteArray(R"({"note":"غيّرنا الكاشف"})"));
    EXPECT_EQ(count(get, overviewPath), 1);
    ASSERT_EQ(resolveRows().size(), 1);
    EXPECT_EQ(resolveRows().front().title, resolveTitle("CBC"));
}

// The overview reloads (another run came in) while the reason dialog is open: the rows are
// built anew, yet the dialog stays, what is confirmed is sent once and its answer is shown.
TEST_F(QcResolveTest, AReloadDuringTheReasonDialogKeepsItAndSendsOnce) {
    struct Case {
        const char* name;
        Answer answer;
        QString shown;   // the message after the answer; empty: none
        qsizetype loads; // of the overview in the end
    };
    // Opening the page and invalidating the provider make two loads. A refusal adds none and a
    // success adds one, hence 2 and 3. The delay of 200 ms leaves the request in flight when the
    // post is first counted.
    const Case cases[] = {
        {"refused", Answer::json(json(R"({"message":"لم يُعَد التشغيل"})"), 422).after(200ms),
         u"لم يُعَد التشغيل"_s, 2},
        {"resolved", Answer::json(json(R"({"data":{}})")).after(200ms), QString(), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open("owner", kRuns);
        server().on(post, resolvePath, c.answer);
        QPointer<QDialog> dialog = startResolve();
        ASSERT_NE(dialog, nullptr);
        const QPointer<lab::lab_qc_screen::ResolveList> before = resolveList();
        // A single run tells this overview from the three of kRuns, and test 3 is still out of
        // control, so there is a new row for it to press.
        server().on(get, overviewPath,
                    Answer::json(json(R"({"data":[{"test_id":3,"test":"CBC","level":"low",
                        "value":9,"status":"out"}],"out_of_control_tests":[3]})")));
        container().invalidate(lab::lab_screens::qcProvider);
        ASSERT_TRUE(waitUntil([&] { return runRows().size() == 1; }));
        EXPECT_NE(resolveList(), before.data()) << "the rows were built anew";
        ASSERT_TRUE(dialog && dialog->isVisible());
        // The new row knows the resolve runs: a press opens no second dialog.
        EXPECT_FALSE(resolvable(0));
        // The click itself has to land; it is the page that must ignore it.
        ASSERT_TRUE(clickResolve(0));
        // The wait is expected to run out. Counting is needed because the first dialog is still
        // open, and finding one dialog would say nothing about a second.
        EXPECT_FALSE(waitUntil([&] { return visibleDialogs() > 1; }, 100ms));

        ASSERT_TRUE(typeText(reason(dialog), u"غيّرنا الكاشف"_s));
        ASSERT_TRUE(confirm(dialog));
        ASSERT_TRUE(waitUntil([&] { return count(post, resolvePath) == 1; }));
        ASSERT_TRUE(waitUntil([&] { return resolvable(0); }));
        ASSERT_TRUE(waitUntil([&] { return count(get, overviewPath) == c.loads; }));
        EXPECT_EQ(message(), c.shown);
        EXPECT_EQ(count(post, resolvePath), 1);
        EXPECT_EQ(server().requestsTo(post, resolvePath).front().body,
                  QByteArray(R"({"note":"غيّرنا الكاشف"})"));
        TearDown();
        app.emplace();
    }
}

TEST_F(QcResolveTest, EachWayOfPressingAsksForTheReasonAndGoingBackSendsNothing) {
    struct Case {
        const char* name;
        std::function<bool()> press;
    };
    const auto key = [this](Qt::Key k) {
        // Returns a callable, so that the key is pressed inside the loop, once that case's page is
        // open. k is copied because the callable outlives this call.
        return [this, k] {
            QAbstractButton* action = nullptr;
            // The assignment inside the condition keeps the button that the successful poll found,
            // so it is not looked up a second time.
            if (!waitUntil([&] { return (action = resolveAction(1)) != nullptr; }))
                return false;
            QTest::keyClick(action, k);
            return true;
        };
    };
    const std::vector<Case> cases = {
        {"a click on the painted button", [this] { return clickResolve(1); }},
        {"Space on the row's button", key(Qt::Key_Space)},
        {"Enter on the row's button", key(Qt::Key_Return)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The second row's test, so that a press on the first would be seen.
        open("owner", R"({"data":[],"out_of_control_tests":[4,3]})");
        ASSERT_EQ(resolveRows().size(), 2);
        ASSERT_TRUE(c.press());
        QDialog* dialog = openDialog(view.get());
        ASSERT_NE(dialog, nullptr);
        // The ids are [4,3], so row 1 is test 3. The busy state belongs to a test id and leaves
        // the other row alone.
        EXPECT_TRUE(resolveList()->isResolving(3));
        EXPECT_FALSE(resolveList()->isResolving(4));
        // Long enough to be accepted, so that nothing being sent is due to the back button and not
        // to a refused reason.
        ASSERT_TRUE(typeText(reason(dialog), u"نظفنا الجهاز"_s));
        ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"backButton"_s)));
        // Going back frees the row again, without a post and without a reload.
        ASSERT_TRUE(waitUntil([&] { return resolvable(1); }));
        EXPECT_EQ(count(post, resolvePath), 0);
        EXPECT_EQ(count(get, overviewPath), 1);
        TearDown();
        app.emplace();
    }
}

} // namespace
} // namespace zuvo::test

namespace zuvo::test {
namespace {

// 20,000 tests out of control against 20,000 runs: each id is matched to its first run through
// one index, and both lists paint only the rows in view, so the page reads, builds and shows
// in time linear in the answer for every role (the owner with a resolve row for each test).
TEST_F(LabQcScreenTest, TwentyThousandIdsAgainstTwentyThousandRunsBuildInLinearTime) {
    constexpr int n = 20000;
    Json runs = Json::array();
    Json ids = Json::array();
    for (int i = 0; i < n; ++i) {
        runs.push_back(Json{{"test_id", i},
                            {"test", "T" + std::to_string(i)},
                            {"level", "normal"},
                            {"value", 5},
                            {"status", "out"}});
        ids.push_back(n - 1 - i); // the last run's test first: a scan would walk every run
    }
    const Json answer{{"data", runs}, {"out_of_control_tests", ids}};
    for (const char* role : {"technician", "owner"}) {
        SCOPED_TRACE(role);
        // Compared as a QByteArray, because == between two char pointers would compare addresses,
        // not text.
        const bool resolves = QByteArray(role) == "owner";
        open(role, answer.dump().c_str());
        auto* view = page()->findChild<AsyncView<QcOverview>*>();
        ASSERT_NE(view, nullptr);
        // The page is loaded and its rows are there before the clock starts, so neither the
        // request nor the first build is part of the figure.
        ASSERT_EQ(runRows().size(), n);
        EXPECT_EQ(texts(u"qcAlarmTitle"_s), QStringList{u"20000 تحليل خارج السيطرة"_s});

        // Times one parse of the answer, one rebuild of the page from the data it already holds,
        // and then layout and painting. The parsed overview is not handed to the page; it is used
        // for the timing and for the checks on its order below.
        QElapsedTimer clock;
        clock.start();
        const QcOverview read = QcOverview::fromJson(answer);
        view->rebuild();
        // Both figures run from the same start, so elapsed includes this one.
        const qint64 built = clock.elapsed();
        // Laid out (the lists lay their rows out from the event loop) and painted once, as
        // the first frame on screen.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Painting into a pixmap forces a full frame, whether or not the window is exposed on a
        // display.
        const QPixmap frame = page()->window()->grab();
        const qint64 elapsed = clock.elapsed();
        std::printf("%s: reading and building the page of %d ids and %d runs: %lld ms, "
                    "shown: %lld ms\n",
                    role, n, n, static_cast<long long>(built), static_cast<long long>(elapsed));
        EXPECT_FALSE(frame.isNull());
        ASSERT_EQ(read.outOfControl.size(), std::size_t(n));
        // The ids run from 19999 down to 0, so the first entry is T19999 and the last T0. The
        // entries follow the order of the id list, while the runs keep their own order and end
        // with T19999.
        EXPECT_EQ(read.outOfControl.front(), (QcOutOfControl{n - 1, u"T19999"_s}));
        EXPECT_EQ(read.outOfControl.back(), (QcOutOfControl{0, u"T0"_s}));
        ASSERT_EQ(runRows().size(), n);
        EXPECT_EQ(runRows().back().title, rtl(u"T19999"_s) + u" · طبيعي"_s);
        const QList<ResolveRow> resolve = resolveRows();
        // The technician gets no resolve rows, so that pass measures the run list without them.
        ASSERT_EQ(resolve.size(), resolves ? n : 0);
        if (resolves) {
            EXPECT_EQ(resolve.front(), resolveRow(QcOutOfControl{n - 1, u"T19999"_s}));
            EXPECT_EQ(resolve.back().title, rtl(u"T0"_s) + u": خارج السيطرة"_s);
            EXPECT_TRUE(resolvable(0));
            // The frame timed above had every row laid out: the list is as tall as its rows.
            EXPECT_GE(resolveList()->sizeHint().height(), n * 88);
        }
        // Far above the linear figure even in the sanitizer build, far below a quadratic one.
        EXPECT_LT(elapsed, 20000);
        TearDown();
        app.emplace();
    }
}

} // namespace
} // namespace zuvo::test
