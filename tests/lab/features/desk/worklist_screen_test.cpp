/*
 * Drives a worklist page inside an app harness whose server gives canned answers, and reads the
 * result back through the object names of the child widgets. A test registers an answer for kPath
 * first and then calls open(), which builds the page and returns once a request has been made and
 * no spinner shows. The harness, the router and the page are fixture members, so a test can change
 * the answer and press a button, or drop the page and open another, against the same container and
 * the same request log. That log is also how the tests tell a fresh load from a kept answer.
 */
#include "core/src/fmt/fmt.h"
#include "kit/router/router.h"
#include "lab/data/orders_context.h"
#include "lab/features/desk/worklist_screen.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/tap_card.h"

#include <gtest/gtest.h>

#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>

namespace zuvo::lab {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

// The 12 is the laboratory id that the fixture puts into labIdProvider; if only one of the two
// changes, the page asks on another path and open() times out.
const QString kPath = u"/provider/12/lab-worklist"_s;

// Blank widgets are enough as pages, since the tests compare the router's location and don't look
// at what a route shows.
kit::RouteTable routes() {
    kit::RouteTable table;
    for (const char* path : {"/", "/lab-results/:id"})
        table.routes.push_back(
            {QString::fromLatin1(path), [](const kit::PageContext&) { return new QWidget; }});
    return table;
}

// Builds one order as the server sends it, with the code derived from the id: id 2 gives "LB-2".
// Without a sample the key is left out altogether, not sent as null.
Json row(qint64 id, const char* patient, const char* status, const char* since,
         std::optional<const char*> sample = std::nullopt) {
    Json r{{"order_id", id},
           {"patient", patient},
           {"code", "LB-" + std::to_string(id)},
           {"status", status},
           {"since", since}};
    if (sample)
        r["sample"] = *sample;
    return r;
}

class WorklistScreenTest : public ::testing::Test {
protected:
    // The direction belongs to the whole application, not to one widget, so it is set before
    // open() builds the page.
    WorklistScreenTest() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    // The page was built on the app's container and holds a way to the router, so it goes while
    // both still exist.
    ~WorklistScreenTest() override { screen.reset(); }

    void answer(const Json& body, int status = 200) {
        app.server().on(u"GET"_s, kPath, Answer::json(body, status));
    }
    // A failed ASSERT in here returns from open() alone; the calling test goes on with the failure
    // recorded.
    void open() {
        kit::PageContext page;
        page.router = &router;
        // The new screen is constructed before the one already held is destroyed, so a test that
        // needs the old one gone resets the pointer first.
        screen = std::make_unique<WorklistScreen>(app.container(), page);
        screen->resize(700, 900);
        screen->show();
        ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    }
    // The log is not cleared between openings, so from the second opening on the request half of
    // this check already holds and a test has to compare counts itself.
    bool loaded() {
        // isVisibleTo() looks at the hidden flags up to the screen, so the result does not depend
        // on the window being on display.
        for (Spinner* s : screen->findChildren<Spinner*>())
            if (s->isVisibleTo(screen.get()))
                return false;
        return app.server().requestsTo(u"GET"_s, kPath).size() > 0;
    }
    // Searches below in, or the whole screen when it is null. With visible set, labels inside a
    // collapsed group are dropped, because a hidden parent hides them too.
    QStringList texts(const char* name, QWidget* in = nullptr, bool visible = false) const {
        QStringList out;
        for (QLabel* l : (in ? in : screen.get())->findChildren<QLabel*>(QString::fromLatin1(name)))
            if (!visible || l->isVisibleTo(screen.get()))
                out.append(l->text());
        return out;
    }
    QList<QWidget*> groups() const { return screen->findChildren<QWidget*>(u"worklistGroup"_s); }

    AppHarness app{{labIdProvider.overrideWithValue(qint64(12))}};
    kit::Router router{routes(), u"/"_s};
    std::unique_ptr<WorklistScreen> screen;
};

// Two test entries and the list of unknown orders make three groups. TSH has no orders key and
// still gets a group with the count 0, while the unknown group has no count chip, hence two counts
// for three groups.
TEST_F(WorklistScreenTest, GroupsByTestWithTheirCountsAndTheUnrecognisedOnesOpen) {
    answer(Json{
        {"data", Json::array({Json{{"test", "CBC"},
                                   {"sample_type", "دم"},
                                   {"orders",
                                    Json::array({
                                        row(1, "منى", "accepted", "2026-12-16T08:00:00Z"),
                                        row(2, "Ali", "dispatched", "2026-12-16T09:15:00+02:00"),
                                        row(3, "سعاد", "preparing", "2026-12-16T10:00:00Z", "S-77"),
                                    })}},
                              Json{{"test", "TSH"}}})},
        {"unknown", Json::array({row(4, "هدى", "accepted", "not a date")})}});
    open();
    ASSERT_EQ(groups().size(), 3);
    EXPECT_EQ(texts("worklistTest"),
              (QStringList{rtl(u"CBC"_s), rtl(u"TSH"_s),
                           rtl(u"طلبات تحاليلها غير مفهومة من الكتالوج"_s)}));
    QStringList counts;
    for (auto* chip : screen->findChildren<QPushButton*>(u"worklistCount"_s))
        counts.append(chip->text());
    EXPECT_EQ(counts, (QStringList{u"3"_s, u"0"_s}));
    // Only CBC names a sample type; the other groups have no such label at all, not an empty one.
    EXPECT_EQ(texts("worklistSampleType"), QStringList{u"دم"_s});

    QWidget* cbc = groups().at(0);
    // Test groups open collapsed, their rows not made until they open; the unrecognised one open.
    EXPECT_TRUE(cbc->findChildren<TapCard*>(u"worklistRow"_s).isEmpty());
    EXPECT_TRUE(texts("worklistPatient", nullptr, true) == QStringList{rtl(u"هدى"_s)});
    auto* header = cbc->findChild<TapCard*>(u"worklistGroupHeader"_s);
    // The rows are made within the click itself: the texts are read next without any wait.
    header->click();
    EXPECT_EQ(texts("worklistPatient", cbc, true),
              (QStringList{rtl(u"منى"_s), rtl(u"Ali"_s), rtl(u"سعاد"_s)}));
    // Row 3 alone has a sample and shows its code; rows 1 and 2 have none, and their wording
    // differs with the status.
    EXPECT_EQ(texts("worklistSample", cbc),
              (QStringList{ltr(u"LB-1"_s) + u" · لم يُسحَب بعد"_s,
                           ltr(u"LB-2"_s) + u" · العينة قيد التحليل"_s,
                           ltr(u"LB-3"_s) + u" · عينة "_s + ltr(u"S-77"_s)}));
    const QDateTime utc = QDateTime::fromString(u"2026-12-16T08:00:00Z"_s, Qt::ISODate);
    // The expected text goes through local time, so the check holds in whatever time zone the test
    // runs.
    EXPECT_EQ(texts("worklistSince", cbc).value(0), Fmt::dateTime(utc.toLocalTime()));
    // An unreadable date leaves the label in place with an empty text, so the list has one empty
    // entry.
    EXPECT_EQ(texts("worklistSince", groups().at(2)), QStringList{QString()});
    // Closed and opened again: the same rows, made once.
    header->click();
    EXPECT_TRUE(texts("worklistPatient", cbc, true).isEmpty());
    header->click();
    EXPECT_EQ(cbc->findChildren<TapCard*>(u"worklistRow"_s).size(), 3);

    // A row opens the order's results page.
    cbc->findChildren<TapCard*>(u"worklistRow"_s).at(1)->click();
    // Index 1 is the order with id 2, and that id ends the path.
    ASSERT_TRUE(waitUntil([&] { return router.location() == u"/lab-results/2"_s; }));
}

TEST_F(WorklistScreenTest, NothingPendingShowsOnlyItsText) {
    answer(Json{{"data", Json::array()}});
    open();
    EXPECT_TRUE(groups().isEmpty());
    auto* empty = screen->findChild<EmptyState*>();
    ASSERT_NE(empty, nullptr);
    bool found = false;
    // The text may sit in any label of the empty state, as the labels are not told apart by name
    // here.
    for (QLabel* l : empty->findChildren<QLabel*>())
        found = found || l->text() == u"لا يوجد شيء معلَّق."_s;
    EXPECT_TRUE(found);
}

// Lists of the wrong shape read as empty and rows of the wrong shape are left out, so the page
// shows what it can read and never stays on its spinner. (A failed load shows its retry: below.)
TEST_F(WorklistScreenTest, MalformedAnswersShowWhatReadsOrTheRetryNeverASpinner) {
    struct Case {
        const char* name;
        Answer answer;
        qsizetype groups;
        QStringList shown; // the patients on screen
    };
    // In "entries that are no maps" the 7, the "x" and the 5 are dropped; the CBC entry stays with
    // its orders read as empty, and the unknown list keeps one row, which makes two groups and one
    // visible patient. In "keys of other types" the row survives an order_id that is an array, and
    // the number 17 shows as text.
    const std::vector<Case> cases = {
        {"lists that are no lists",
         Answer::json(Json{{"data", "x"}, {"unknown", {{"a", 1}}}}),
         0,
         {}},
        {"an answer that is no map", Answer::json(Json::array({1, 2})), 0, {}},
        {"entries that are no maps",
         Answer::json(Json{{"data", Json::array({7, Json{{"test", "CBC"}, {"orders", "none"}}})},
                           {"unknown", Json::array({"x", row(4, "هدى", "accepted", "bad"), 5})}}),
         2,
         {rtl(u"هدى"_s)}},
        {"keys of other types",
         Answer::json(Json{
             {"unknown",
              Json::array({Json{{"order_id", Json::array({4})}, {"patient", 17}, {"since", 5}}})}}),
         1,
         {rtl(u"17"_s)}},
        {"cut short",
         Answer::raw(200, R"({"data": [{"test": "CBC", "ord)", "application/json"),
         0,
         {}},
        {"no JSON", Answer::raw(200, "<html>busy</html>", "text/html"), 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app.server().on(u"GET"_s, kPath, c.answer);
        // Taken before open(), because requests of earlier cases already satisfy loaded(); the
        // wait below asks for one more than this.
        const qsizetype asked = app.server().requestsTo(u"GET"_s, kPath).size();
        open();
        ASSERT_TRUE(waitUntil(
            [&] { return app.server().requestsTo(u"GET"_s, kPath).size() > asked && loaded(); }));
        // A 200 with a body that does not parse counts as an empty answer, not as a failed load.
        EXPECT_EQ(screen->findChild<QPushButton*>(u"retryButton"_s), nullptr);
        EXPECT_EQ(groups().size(), c.groups);
        EXPECT_EQ(texts("worklistPatient", nullptr, true), c.shown);
        EXPECT_EQ(screen->findChild<EmptyState*>() != nullptr, c.groups == 0);
        // The container outlives the screen. Waiting until the provider is gone keeps the next
        // case from being shown this case's answer.
        screen.reset();
        ASSERT_TRUE(
            waitUntil([&] { return !app.container().exists(worklist_screen::worklistProvider); }));
    }
}

// The request count tells the story: 1 after the failure, 2 after the retry, 3 after the refresh,
// 4 after the page is opened again.
TEST_F(WorklistScreenTest, TheRefreshAndTheRetryAskAgainAndNothingElseDoes) {
    answer(Json{{"message", "تعذّر"}}, 500);
    // open() returns for a failed load as well, since it waits for the spinner to go and not for
    // data.
    open();
    auto* retry = screen->findChild<QPushButton*>(u"retryButton"_s);
    ASSERT_NE(retry, nullptr);
    // Registered before the click, which is what sends the request.
    answer(Json{{"data", Json::array({Json{{"test", "CBC"}}})}});
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return groups().size() == 1; }));
    EXPECT_EQ(app.server().requestsTo(u"GET"_s, kPath).size(), 2);
    auto* refresh = findByName<QToolButton>(screen.get(), u"refreshButton"_s);
    ASSERT_NE(refresh, nullptr);
    EXPECT_EQ(refresh->toolTip(), u"تحديث"_s);
    // Two tests this time, so that the group count tells the new answer from the old one.
    answer(Json{{"data", Json::array({Json{{"test", "CBC"}}, Json{{"test", "TSH"}}})}});
    refresh->click();
    ASSERT_TRUE(waitUntil([&] { return groups().size() == 2; }));
    EXPECT_EQ(app.server().requestsTo(u"GET"_s, kPath).size(), 3);

    // The answer goes with the page, and the next opening loads afresh.
    screen.reset();
    ASSERT_TRUE(
        waitUntil([&] { return !app.container().exists(worklist_screen::worklistProvider); }));
    open();
    ASSERT_TRUE(waitUntil([&] { return app.server().requestsTo(u"GET"_s, kPath).size() == 4; }));
}

} // namespace
} // namespace zuvo::lab
