/*
 * Drives the lab panels screen against scripted answers: listing, adding and deleting panels, and
 * reading a typed price. openScreen sets the answers for the list and the test catalogue, then
 * builds the page, so answers meant for a later step are replaced after it. startNew, tick and
 * save walk through the new-panel dialog, and idle waits until the add button is free again.
 * Reloads are seen by counting GETs of the panels path: one after opening, two after a first
 * reload.
 */
#include "core/src/fmt/fmt.h"
#include "core/src/providers_screens.h"
#include "tests/support/widgets/row_clicks.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/market/market_fixture.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/market/panels_screen.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <chrono>
#include <vector>

namespace zuvo::test {
namespace {

using namespace std::chrono_literals;

// Both paths spell out kFacility as 12, so a change of that constant has to be made here too.
const QString panelsPath = u"/provider/12/lab-panels"_s;
const QString testsPath = u"/provider/12/lab-tests"_s;

// Ids 1 to 3, which the tests tick by id and not by position.
const char* catalogue = R"({"data":[{"id":1,"name":"Creatinine"},{"id":2,"name":"Urea"},
    {"id":3,"name":"Uric acid"}]})";

class PanelsScreenTest : public PushedPageFixture {
protected:
    // The answers are set before the page is built, as it loads from them. The wait also ends on
    // the error view, so a failed load is told apart by the checks that follow and not by a
    // timeout.
    void openScreen(const char* panels) {
        server().on(get, panelsPath, Answer::json(json(panels)));
        server().on(get, testsPath, Answer::json(json(catalogue)));
        open([this](const kit::PageContext& page) {
            return new PanelsScreen(container(), kFacility, page);
        });
        ASSERT_TRUE(waitUntil(
            [&] { return named<QWidget>(u"panelsList"_s) || named<QWidget>(u"errorRetry"_s); }));
    }
    BusyButton* addButton() const { return named<BusyButton>(u"addPanelButton"_s); }
    // Presses "باقة" and waits for the new-panel dialog.
    QDialog* startNew() {
        if (!click(addButton()))
            return nullptr;
        return openDialog(view.get());
    }
    // Presses the painted row of the catalogue test of this id, as the mouse does.
    static bool tick(QDialog* dialog, int id) {
        // The rows can arrive after the dialog, so this waits until the id has a row; rowOf is
        // negative before that. A second tick of the same id takes the test out again.
        auto* tests = findByName<OfficeRowList>(dialog, u"panelTests"_s);
        if (!tests || !waitUntil([&] { return tests->rows()->rowOf(id) >= 0; }))
            return false;
        return clickRow(tests, tests->rows()->rowOf(id));
    }
    static bool save(QDialog* dialog) {
        return click(findByName<QPushButton>(dialog, u"saveButton"_s));
    }
    bool idle() {
        // The button is looked up at every poll, and a missing one counts as not idle yet.
        return waitUntil([&] { return addButton() && !addButton()->isBusy(); });
    }
};

// An empty list counts as loaded: it shows the example hint and the add button, with no card and
// no error.
TEST_F(PanelsScreenTest, AnEmptyListShowsOnlyTheHint) {
    openScreen(R"({"data":[]})");
    auto* screen = qobject_cast<ScreenPage*>(page());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), u"باقات التحاليل"_s);
    EXPECT_EQ(texts(page(), u"panelsHint"_s),
              QStringList{u"مثال: وظائف كلى = كرياتينين + يوريا + حمض يوريك."_s});
    EXPECT_TRUE(page()->findChildren<QFrame*>(u"panelCard"_s).isEmpty());
    ASSERT_NE(addButton(), nullptr);
    EXPECT_TRUE(addButton()->isVisible());
    EXPECT_EQ(addButton()->label(), u"باقة"_s);
}

TEST_F(PanelsScreenTest, CardsShowTheNameTheCountAndThePriceWhenThereIsOne) {
    // The first panel has a null price, so its detail ends after the count. The second has its
    // price as a string, "150", which must read as the number 150.
    openScreen(R"({"data":[
        {"id":5,"name":"وظائف كلى","test_ids":[1,2,3],"price":null},
        {"id":6,"name":"Lipid profile","test_ids":[1,2,3],"price":"150"}]})");
    // Names pass through ltr() whatever their script, the Arabic one included.
    EXPECT_EQ(texts(page(), u"panelName"_s),
              (QStringList{ltr(u"وظائف كلى"_s), ltr(u"Lipid profile"_s)}));
    EXPECT_EQ(texts(page(), u"panelDetail"_s),
              (QStringList{u"3 تحليل"_s, u"3 تحليل · "_s + Fmt::money(150)}));
    EXPECT_TRUE(texts(page(), u"panelsHint"_s).isEmpty());
}

TEST_F(PanelsScreenTest, ANewPanelSendsItsTestsInTheOrderTheyWereTicked) {
    openScreen(R"({"data":[]})");
    // The delay keeps the request running while the busy state is checked below.
    server().on(post, panelsPath, Answer::json(json(R"({"data":{"id":9}})")).after(300ms));
    QDialog* dialog = startNew();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->width(), 420);
    ASSERT_EQ(count(get, testsPath), 1);
    // The name has spaces around it and the price is in Arabic digits; the body below must hold
    // the trimmed name and 150.0.
    ASSERT_TRUE(typeText(input(dialog, u"name"_s), u"  وظائف كلى "_s));
    ASSERT_TRUE(typeText(input(dialog, u"price"_s), u"١٥٠"_s));
    // C, A, B; then A unticked and ticked again: C, B, A.
    for (int id : {3, 1, 2, 1, 1})
        ASSERT_TRUE(tick(dialog, id));
    EXPECT_FALSE(addButton()->isEnabled()); // one dialog at a time
    ASSERT_TRUE(save(dialog));
    ASSERT_TRUE(waitUntil([&] { return count(post, panelsPath) == 1; }));
    // Busy while the request runs: a double press sends nothing more.
    EXPECT_TRUE(addButton()->isBusy());
    QTest::mouseDClick(addButton(), Qt::LeftButton);
    // The 100ms wait is shorter than the 300ms answer, so the button is still busy throughout and
    // no dialog may open.
    EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
    ASSERT_TRUE(idle());
    EXPECT_EQ(count(post, panelsPath), 1);
    // The ticks 3, 1, 2, 1, 1 give [3], [3,1], [3,1,2], [3,2] and [3,2,1]: unticking removes the
    // id from its place and ticking again puts it at the end.
    EXPECT_EQ(server().requestsTo(post, panelsPath).front().body,
              QByteArray(R"({"name":"وظائف كلى","price":150.0,"test_ids":[3,2,1]})"));
    // The second GET is the reload after the panel was saved.
    ASSERT_TRUE(waitUntil([&] { return count(get, panelsPath) == 2; }));
}

// Calls typedPanel directly, with no page or server.
TEST_F(PanelsScreenTest, PricesThatAreNoNumberGoAsNull) {
    struct Case {
        const char* typed;
        std::optional<double> price;
    };
    const std::vector<Case> cases = {
        {"", std::nullopt},       {"مية", std::nullopt},
        {" ٢٥٫5 ", std::nullopt}, // the Arabic separator stays
        {"٢٥.5", 25.5},           {" 150 ", 150.0},
        {"1e3", std::nullopt}, // plain decimals only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const NewTestPanel panel =
            panels_screen::typedPanel({u"x"_s, QString::fromUtf8(c.typed), {3, 2}});
        EXPECT_EQ(panel.price, c.price);
        // The ids keep the order given, 3 before 2, and are not sorted.
        EXPECT_EQ(panel.testIds, (QList<qint64>{3, 2}));
    }
}

TEST_F(PanelsScreenTest, SavingWithNoTestOrGoingBackSendsNothing) {
    openScreen(R"({"data":[]})");
    QDialog* dialog = startNew();
    ASSERT_NE(dialog, nullptr);
    // With a name filled in, the lack of tests is the one thing that holds the panel back.
    ASSERT_TRUE(typeText(input(dialog, u"name"_s), u"فارغة"_s));
    ASSERT_TRUE(tick(dialog, 2));
    ASSERT_TRUE(tick(dialog, 2)); // unticked again
    ASSERT_TRUE(save(dialog));
    ASSERT_TRUE(idle());

    // This time a test is ticked, so it is going back that stops the request.
    dialog = startNew();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(tick(dialog, 1));
    ASSERT_TRUE(click(findByName<QPushButton>(dialog, u"backButton"_s)));
    ASSERT_TRUE(idle());
    EXPECT_EQ(count(post, panelsPath), 0);
    EXPECT_EQ(count(get, panelsPath), 1); // nothing reloaded
    // Neither way out is treated as an error, so no message appears.
    EXPECT_TRUE(message().isEmpty());
}

// Both failures must show the server's text and reload the list, whether they come before the
// dialog or after saving.
TEST_F(PanelsScreenTest, FailuresAreShownAndTheListReloads) {
    struct Case {
        const char* name;
        QString path;
        QString method;
        bool opensDialog;
    };
    const std::vector<Case> cases = {
        {"the catalogue does not load", testsPath, get, false},
        {"the server refuses the panel", panelsPath, post, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openScreen(R"({"data":[]})");
        // Replaces an answer set by openScreen, so it has to come after it. The first case counts
        // on the catalogue being asked for once the button is pressed, not when the page opens.
        server().on(c.method, c.path, Answer::json(json(R"({"message":"الاسم مستخدم"})"), 422));
        ASSERT_TRUE(click(addButton()));
        if (c.opensDialog) {
            QDialog* dialog = openDialog(view.get());
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(tick(dialog, 1));
            ASSERT_TRUE(save(dialog));
        }
        ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), u"الاسم مستخدم"_s);
        if (!c.opensDialog) {
            // Without a catalogue there is nothing to tick, so no dialog may follow the message.
            EXPECT_EQ(openDialog(view.get(), 100ms), nullptr);
        }
        ASSERT_TRUE(waitUntil([&] { return count(get, panelsPath) == 2; }));
        // Ends the case by hand and builds a new application, so the next round counts its
        // requests from zero. The emplace also leaves an application in place for the TearDown
        // that GoogleTest runs at the end.
        TearDown();
        app.emplace();
    }
}

TEST_F(PanelsScreenTest, DeletingAsksFirstAndReloadsAfterwards) {
    openScreen(R"({"data":[{"id":5,"name":"وظائف كلى","test_ids":[1,2,3]}]})");
    // The delay leaves time to see the bin disabled while the deletion runs.
    server().on(del, panelsPath + u"/5"_s, Answer::json(json("{}")).after(300ms));
    // A QPointer turns null if the button is destroyed, so the later isNull() check can tell a
    // lost button from a disabled one.
    QPointer<QToolButton> bin = named<QToolButton>(u"deletePanelButton"_s);
    ASSERT_NE(bin, nullptr);

    // Cancelled: nothing sent.
    ASSERT_TRUE(click(bin));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    EXPECT_NE(findByText(question, u"حذف الباقة؟"_s), nullptr);
    EXPECT_NE(findByText(question, u"وظائف كلى"_s), nullptr);
    // The bin is disabled as soon as the question is open, and enabled again after going back.
    EXPECT_FALSE(bin->isEnabled());
    ASSERT_TRUE(click(findByName<QPushButton>(question, u"backButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return bin->isEnabled(); }));
    EXPECT_EQ(count(del, panelsPath + u"/5"_s), 0);

    // Confirmed: one deletion, then the list reloads.
    server().on(get, panelsPath, Answer::json(json(R"({"data":[]})")));
    ASSERT_TRUE(click(bin));
    question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(click(findByName<QPushButton>(question, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(del, panelsPath + u"/5"_s) == 1; }));
    ASSERT_FALSE(bin.isNull());
    EXPECT_FALSE(bin->isEnabled()); // while the deletion runs
    // The hint belongs to the empty list, so its appearance shows that the reloaded answer is on
    // screen.
    ASSERT_TRUE(waitUntil([&] { return !texts(page(), u"panelsHint"_s).isEmpty(); }));
    EXPECT_EQ(count(del, panelsPath + u"/5"_s), 1);
    // One GET from opening and one from the deletion; the cancelled question reloaded nothing.
    EXPECT_EQ(count(get, panelsPath), 2);
}

// The question must stay tied to panel 5 by its id. After the reload panel 6 stands first, so
// anything that remembered the position would delete the wrong one.
TEST_F(PanelsScreenTest, AReloadDuringTheDeleteQuestionKeepsThePanelAndItsBinBusy) {
    openScreen(R"({"data":[{"id":5,"name":"وظائف كلى","test_ids":[1,2,3]}]})");
    server().on(del, panelsPath + u"/5"_s, Answer::json(json("{}")));
    ASSERT_TRUE(click(named<QToolButton>(u"deletePanelButton"_s)));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);

    // Another panel comes first after a reload under the open question.
    server().on(get, panelsPath,
                Answer::json(json(R"({"data":[{"id":6,"name":"دهون","test_ids":[1]},
        {"id":5,"name":"وظائف كلى","test_ids":[1,2,3]}]})")));
    // Makes the container fetch the list again while the question is open; this is the second GET.
    container().invalidate(getProvider(panelsPath));
    // Counts just the visible bins, as the button of a replaced card could still be among the
    // page's children.
    const auto bins = [this] {
        QList<QToolButton*> shown;
        for (QToolButton* bin : page()->findChildren<QToolButton*>(u"deletePanelButton"_s))
            if (bin->isVisible())
                shown.append(bin);
        return shown;
    };
    ASSERT_TRUE(waitUntil([&] { return bins().size() == 2; }));
    // The first bin is that of panel 6, which nobody asked about; the second is that of panel 5,
    // still waiting for its answer.
    EXPECT_TRUE(bins()[0]->isEnabled());
    EXPECT_FALSE(bins()[1]->isEnabled());

    ASSERT_TRUE(click(findByName<QPushButton>(question, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return count(del, panelsPath + u"/5"_s) == 1; }));
    // Three GETs: opening, the invalidation and the reload after the deletion.
    ASSERT_TRUE(waitUntil([&] { return count(get, panelsPath) == 3; }));
    EXPECT_EQ(count(del, panelsPath + u"/6"_s), 0);
}

// A refused deletion shows the server's reason and reloads the list just as a successful one does.
TEST_F(PanelsScreenTest, AFailedDeletionIsShownAndTheListReloads) {
    openScreen(R"({"data":[{"id":5,"name":"وظائف كلى","test_ids":[]}]})");
    server().on(del, panelsPath + u"/5"_s,
                Answer::json(json(R"({"message":"الباقة مستخدمة في طلبات"})"), 422));
    ASSERT_TRUE(click(named<QToolButton>(u"deletePanelButton"_s)));
    QDialog* question = openDialog(view.get());
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(click(findByName<QPushButton>(question, u"confirmButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return !message().isEmpty(); }));
    EXPECT_EQ(message(), u"الباقة مستخدمة في طلبات"_s);
    ASSERT_TRUE(waitUntil([&] { return count(get, panelsPath) == 2; }));
}

} // namespace
} // namespace zuvo::test
