/*
 * Checks how AsyncView turns the states of an asynchronous value into a spinner, a data widget or
 * an error block with a retry. The fixture's tests let a view watch a provider in a container, and
 * the providers take their results from the shared loads object, so a test decides when a load
 * ends and how. watch() counts builder calls in builds and records in seen what showed after each
 * change, which exposes needless rebuilds and brief spinners. The last two tests use no container:
 * they hand values to setValue() directly, to cover data without equality and long lists compared
 * in the thread pool.
 */
#include "ui/src/common/async_view.h"

#include "core/src/api/api_exception.h"
#include "core/src/json/record_reader.h"
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/common/helpers_fixture.h"
#include "ui/src/common/form_kit.h"

#include <gtest/gtest.h>

#include <QtCore/QThread>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::Literals::StringLiterals;

// The state that filteredProvider depends on. The numbers carry no meaning; a test sets a
// different one to force a reload.
class FilterNotifier : public kit::Notifier<int> {
public:
    int build(kit::Ref&) override { return 0; }
    void set(int value) { setState(value); }
};

// Global because the providers below are constants whose functions capture nothing. SetUp() must
// fill it before a provider is first read, since each provider run calls next() on it.
std::unique_ptr<Loads<QStringList>> loads;

const kit::AsyncProvider<QStringList> listProvider{[](kit::Ref&) { return loads->next(); }};

const kit::NotifierProvider<FilterNotifier> filterProvider;

// The watched value is not used; watching it is what makes this provider run again when the filter
// changes.
const kit::AsyncProvider<QStringList> filteredProvider{[](kit::Ref& ref) {
    (void)ref.watch(filterProvider);
    return loads->next();
}};

// The argument is ignored, as the tests need a family member only to see that a retry reaches the
// right one.
const kit::AsyncProviderFamily<QStringList, int> listOfFacility{
    [](kit::Ref&, const int&) { return loads->next(); }};

// The first rows of the load now running, given through early.
std::function<void(QStringList)> early;
// Each run stores a new function in early, so a test must watch the provider before it calls
// early(), and after a new container the former function no longer belongs to the running load.
const kit::AsyncProvider<QStringList> earlyProvider{[](kit::Ref& ref) {
    early = kit::early<QStringList>(ref);
    return loads->next();
}};

// What the view shows: the spinner, the data label, or the error block.
enum class Shows { Spinner, Data, Error, Other };

class AsyncViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        loads = std::make_unique<Loads<QStringList>>();
        container = std::make_unique<kit::ProviderContainer>();
    }
    // The view goes first because it watches the container. The loads still open are ended while
    // the container and the loads object exist, and loads goes last because the providers reach
    // it. Deleting a null view does nothing, so a test may remove its view itself.
    void TearDown() override {
        delete view;
        loads->finishAll();
        container.reset();
        loads.reset();
    }

    // A view of provider whose data is one label; builds counts its builds.
    template <class P> void watch(const P& provider) {
        // The view is a raw pointer that the fixture deletes. A test that calls watch() again must
        // delete the former view first, or it leaks and keeps watching.
        view =
            AsyncView<QStringList>::watching(*container, provider, [this](const QStringList& rows) {
                ++builds;
                auto* label = new QLabel(rows.join(u','));
                label->setObjectName(QStringLiteral(u"data"));
                return label;
            });
        view->resize(400, 300);
        view->show();
        // Everything the view went through, seen right after each change reached it.
        seen.clear();
        subscription =
            container->listen(provider, nullptr, [this](const auto&) { seen.push_back(shows()); });
    }

    // The order matters: a spinner or an error block counts before a data label, so Data is
    // reported only when neither of them shows.
    Shows shows() const {
        if (shownChild<Spinner>(view))
            return Shows::Spinner;
        if (shownChild<ErrorRetry>(view))
            return Shows::Error;
        if (dataLabel())
            return Shows::Data;
        return Shows::Other;
    }
    // A replaced label may still be a child of the view, so hidden ones are passed over.
    // isVisibleTo() asks about visibility relative to the view and not about the screen.
    QLabel* dataLabel() const {
        for (QLabel* label : view->findChildren<QLabel*>(QStringLiteral(u"data")))
            if (label->isVisibleTo(view))
                return label;
        return nullptr;
    }
    // Gives the first label with a text. The caption of the retry button is not picked up, because
    // a QPushButton is no QLabel.
    QString errorText() const {
        auto* block = shownChild<ErrorRetry>(view);
        if (!block)
            return {};
        for (QLabel* label : block->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                return label->text();
        return {};
    }
    bool sawSpinner() const { return std::ranges::count(seen, Shows::Spinner) > 0; }

    std::unique_ptr<kit::ProviderContainer> container;
    AsyncView<QStringList>* view = nullptr;
    kit::Subscription subscription;
    std::vector<Shows> seen;
    int builds = 0;
};

TEST_F(AsyncViewTest, ShowsACentredSpinnerUntilTheDataArrive) {
    watch(listProvider);
    EXPECT_EQ(shows(), Shows::Spinner);
    Spinner* spinner = shownChild<Spinner>(view);
    ASSERT_NE(spinner, nullptr);
    // The position is meaningful only once the layout has run. In the 400 by 300 view the centre
    // must then lie within 2 pixels of (200, 150), which leaves room for integer rounding.
    ASSERT_TRUE(waitUntil([&] { return spinner->geometry().center() != QPoint(); }));
    EXPECT_NEAR(spinner->geometry().center().x(), view->width() / 2, 2);
    EXPECT_NEAR(spinner->geometry().center().y(), view->height() / 2, 2);

    loads->succeedLast(QStringList{u"أ"_s, u"ب"_s});
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Data; }));
    EXPECT_EQ(dataLabel()->text(), u"أ,ب"_s);
    EXPECT_EQ(builds, 1);
}

TEST_F(AsyncViewTest, TheFirstRowsShowUntilTheWholeListOrItsErrorReplacesThem) {
    // Each pass has its own container, so the provider starts afresh. The view is deleted before
    // its container is replaced, and on the first pass it is still null.
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "success" : "failure");
        delete view;
        container = std::make_unique<kit::ProviderContainer>();
        watch(earlyProvider);
        EXPECT_EQ(shows(), Shows::Spinner);
        // No wait follows: the early rows must be on screen when this call returns, while the load
        // itself is still open.
        early(QStringList{u"أ"_s});
        ASSERT_EQ(shows(), Shows::Data);
        EXPECT_EQ(dataLabel()->text(), u"أ"_s);
        if (succeeds) {
            loads->succeedLast(QStringList{u"أ"_s, u"ب"_s});
            // Waits for the loading to end and not for Shows::Data, which already holds because of
            // the early rows.
            ASSERT_TRUE(waitUntil([&] { return !view->value().isLoading(); }));
            ASSERT_EQ(shows(), Shows::Data);
            EXPECT_EQ(dataLabel()->text(), u"أ,ب"_s);
        } else {
            loads->failLast(std::make_exception_ptr(ApiException(u"انقطع الاتصال"_s)));
            ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Error; }));
            EXPECT_EQ(errorText(), u"انقطع الاتصال"_s);
        }
    }
}

TEST_F(AsyncViewTest, KeepsTheDataOnScreenThroughARefresh) {
    watch(listProvider);
    loads->succeedLast(QStringList{u"a"_s});
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Data; }));
    QLabel* first = dataLabel();
    // Drops the states of the first load, whose spinner is expected, so that the sawSpinner()
    // check at the end covers the refreshes alone.
    seen.clear();

    container->invalidate(listProvider);
    ASSERT_EQ(loads->started(), 2);
    EXPECT_TRUE(view->value().isRefreshing());
    // The same pointer proves that the widget was kept; an equal text could also come from a
    // rebuilt label.
    EXPECT_EQ(dataLabel(), first) << "the data widget stays while the refresh runs";
    EXPECT_EQ(builds, 1);

    loads->succeedLast(QStringList{u"a"_s, u"b"_s});
    ASSERT_TRUE(waitUntil([&] { return !view->value().isLoading(); }));
    EXPECT_EQ(dataLabel()->text(), u"a,b"_s) << "new data are shown";
    EXPECT_EQ(builds, 2);

    // The same data again (a periodic refresh) leaves the widget as it is.
    QLabel* second = dataLabel();
    container->invalidate(listProvider);
    loads->succeedLast(QStringList{u"a"_s, u"b"_s});
    // The wait is on the loading flag because nothing on screen changes here that could be waited
    // for.
    ASSERT_TRUE(waitUntil([&] { return !view->value().isLoading(); }));
    EXPECT_EQ(dataLabel(), second);
    EXPECT_EQ(builds, 2);

    // A failed refresh shows the error, also though earlier data exist.
    container->invalidate(listProvider);
    loads->failLast(std::make_exception_ptr(ApiException(u"انقطع الاتصال"_s)));
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Error; }));
    EXPECT_EQ(errorText(), u"انقطع الاتصال"_s);
    EXPECT_FALSE(sawSpinner()) << "no spinner flashed during the refreshes";
}

TEST_F(AsyncViewTest, AReloadForAWatchedChangeShowsTheSpinnerAgain) {
    watch(filteredProvider);
    loads->succeedLast(QStringList{u"all"_s});
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Data; }));

    // A changed dependency makes this a reload and not a refresh: the old rows belong to another
    // filter, so they must give way to the spinner instead of staying as they do after
    // invalidate().
    container->notifier(filterProvider).set(1);
    ASSERT_EQ(loads->started(), 2);
    EXPECT_TRUE(view->value().isReloading());
    EXPECT_EQ(shows(), Shows::Spinner);

    loads->succeedLast(QStringList{u"filtered"_s});
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Data; }));
    EXPECT_EQ(dataLabel()->text(), u"filtered"_s);

    // A refresh (the periodic tick) while such a reload runs brings back no data of the
    // earlier filter.
    container->notifier(filterProvider).set(2);
    container->invalidate(filteredProvider);
    EXPECT_EQ(shows(), Shows::Spinner);
    loads->succeedLast(QStringList{u"filtered again"_s});
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Data; }));
    EXPECT_EQ(dataLabel()->text(), u"filtered again"_s);
}

TEST_F(AsyncViewTest, AnErrorShowsItsTextAndTheRetryLoadsAgain) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        QString text;
    };
    // The text of an ApiException is meant for the user and appears as it is. Any other exception,
    // such as the out_of_range here, shows the general message in place of its technical text.
    const Case cases[] = {
        {"api", std::make_exception_ptr(ApiException(u"الخدمة غير متاحة الآن"_s, 503, {}, {})),
         u"الخدمة غير متاحة الآن"_s},
        {"other", std::make_exception_ptr(std::out_of_range("map::at: key id")),
         u"حدثت مشكلة. حاول مرة أخرى."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delete view;
        container = std::make_unique<kit::ProviderContainer>();
        // A family member: the retry must invalidate that member.
        watch(listOfFacility(7));
        // The loads object lives through both passes, so its count runs on: the first pass sees 1
        // and then 2 after the retry, the second 3 and then 4. Only the difference can be checked.
        const int before = loads->started();
        loads->failLast(c.error);
        ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Error; }));
        EXPECT_EQ(errorText(), c.text);

        seen.clear();
        ASSERT_TRUE(click(findByText<QPushButton>(view, u"حاول مجددًا"_s)));
        ASSERT_EQ(loads->started(), before + 1) << "retry loads again";
        EXPECT_EQ(shows(), Shows::Error) << "the error stays while the retry loads";
        loads->succeedLast(QStringList{u"ok"_s});
        ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Data; }));
        EXPECT_EQ(dataLabel()->text(), u"ok"_s);
        // seen was cleared after the error appeared, so this covers the whole retry: the view goes
        // from the error to the data with no spinner between them.
        EXPECT_FALSE(sawSpinner());
    }
}

// Data that the builder cannot show (a record that does not read) fail as a load would: the
// error with its retry, never a spinner that stays.
TEST_F(AsyncViewTest, ABuildThatFailsShowsTheErrorWithItsRetry) {
    // Made without watch() because this builder has to throw. TearDown() still deletes the view
    // through the same member.
    view = AsyncView<QStringList>::watching(*container, listProvider, [](const QStringList& rows) {
        if (rows.contains(u"bad"_s))
            throw RecordError("id: an integer");
        auto* label = new QLabel(rows.join(u','));
        label->setObjectName(QStringLiteral(u"data"));
        return label;
    });
    view->resize(400, 300);
    view->show();
    loads->succeedLast(QStringList{u"bad"_s});
    // The load itself succeeded. The error comes from the exception the builder threw, which the
    // view must catch and show with the general message.
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Error; }));
    EXPECT_EQ(errorText(), u"حدثت مشكلة. حاول مرة أخرى."_s);

    ASSERT_TRUE(click(findByText<QPushButton>(view, u"حاول مجددًا"_s)));
    ASSERT_EQ(loads->started(), 2);
    loads->succeedLast(QStringList{u"good"_s});
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Data; }));
    EXPECT_EQ(dataLabel()->text(), u"good"_s);

    // A refresh whose data cannot be shown replaces the data on screen by the error.
    container->invalidate(listProvider);
    loads->succeedLast(QStringList{u"bad"_s});
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Error; }));
}

TEST_F(AsyncViewTest, AGivenRetryReplacesTheInvalidation) {
    watch(listProvider);
    int retries = 0;
    // With a retry set, the button calls it and leaves the provider alone, so the number of
    // started loads stays at 1.
    view->setRetry([&] { ++retries; });
    loads->failLast(std::make_exception_ptr(std::runtime_error("boom")));
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Error; }));
    ASSERT_TRUE(click(findByText<QPushButton>(view, u"حاول مجددًا"_s)));
    EXPECT_EQ(retries, 1);
    EXPECT_EQ(loads->started(), 1);
}

TEST_F(AsyncViewTest, AnUpdaterChangesTheDataWidgetOnScreenInsteadOfReplacingIt) {
    watch(listProvider);
    int updates = 0;
    // The updater answers true when it has changed the shown widget in place, and false to have
    // the view build a new one. This one refuses empty rows, and it counts its refusals in updates
    // too.
    view->setUpdater([&](QWidget* shown, const QStringList& rows) {
        ++updates;
        auto* label = qobject_cast<QLabel*>(shown);
        if (!label || rows.isEmpty())
            return false;
        label->setText(rows.join(u','));
        return true;
    });
    // Runs one whole refresh and returns when it has ended; nullopt stands for a load that fails.
    const auto reload = [&](std::optional<QStringList> rows) {
        container->invalidate(listProvider);
        if (rows)
            loads->succeedLast(*rows);
        else
            loads->failLast(std::make_exception_ptr(std::runtime_error("boom")));
        return waitUntil([&] { return !view->value().isLoading(); });
    };

    loads->succeedLast(QStringList{u"a"_s});
    ASSERT_TRUE(waitUntil([&] { return shows() == Shows::Data; }));
    EXPECT_EQ(updates, 0) << "the first data are built";
    QLabel* first = dataLabel();

    // The rows differ from "a", so the updater runs for the first time: the label is the same
    // object with a new text, and builds stays at 1.
    ASSERT_TRUE(reload(QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(dataLabel(), first);
    EXPECT_EQ(first->text(), u"a,b"_s);
    EXPECT_EQ(builds, 1);

    ASSERT_TRUE(reload(QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(updates, 1) << "equal data reach neither the updater nor the builder";

    // The updater is asked, which makes updates 2, and refuses the empty rows, so the builder runs
    // and builds becomes 2.
    ASSERT_TRUE(reload(QStringList{}));
    EXPECT_EQ(updates, 2);
    EXPECT_EQ(builds, 2) << "what the updater refuses is built";

    // The error takes the place of the data widget. The updater then has nothing to change, so the
    // next rows go straight to the builder: builds is 3 and updates stays at 2.
    ASSERT_TRUE(reload(std::nullopt));
    ASSERT_EQ(shows(), Shows::Error);
    ASSERT_TRUE(reload(QStringList{u"c"_s}));
    EXPECT_EQ(dataLabel()->text(), u"c"_s);
    EXPECT_EQ(builds, 3) << "data after an error are built";
    EXPECT_EQ(updates, 2);

    // rebuild() builds from the value at hand even though it has not changed, and does not ask the
    // updater.
    view->rebuild();
    EXPECT_EQ(builds, 4);
    EXPECT_EQ(updates, 2);
}

TEST_F(AsyncViewTest, ARemovedViewStopsWatching) {
    watch(listProvider);
    // The fixture's own listener would otherwise keep the provider alive after the view is gone.
    subscription.close();
    ASSERT_TRUE(container->exists(listProvider));
    delete view;
    // Keeps TearDown() from deleting the view a second time.
    view = nullptr;
    // Nothing watches the auto-dispose provider any more, so it goes; its load ends unseen.
    EXPECT_TRUE(waitUntil([&] { return !container->exists(listProvider); }));
    // The result arrives after the provider has gone. Load 0, the only one started, must still run
    // to its end.
    loads->succeedLast(QStringList{u"late"_s});
    EXPECT_TRUE(waitUntil([&] { return loads->resumed(0); }));
}

// Without operator== the view cannot tell equal data apart: it keeps the widget through the
// refresh and builds it again when data arrive.
struct Rows {
    QString text;
};

TEST(AsyncViewWithoutEquality, RebuildsWhenDataArriveButNotDuringTheRefresh) {
    int builds = 0;
    AsyncView<Rows> view(
        [&](const Rows& rows) {
            ++builds;
            return new QLabel(rows.text);
        },
        [] {});
    view.setValue(kit::AsyncValue<Rows>::data({u"a"_s}));
    ASSERT_EQ(builds, 1);
    // The value is now marked as refreshing but still carries its data, so the view must neither
    // build again nor show a spinner.
    view.setValue(view.value().refreshing());
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(shownChild<Spinner>(&view), nullptr);
    view.setValue(kit::AsyncValue<Rows>::data({u"b"_s}));
    EXPECT_EQ(builds, 2);
    view.rebuild();
    EXPECT_EQ(builds, 3);
}

// A row that counts the comparisons made on the UI thread; while held, a comparison in the pool
// waits, so that a test can reach the view while it compares.
std::atomic<int> comparedOnUiThread = 0;
// A test that sets this must clear it again, because a comparison in the pool spins until it is
// false.
std::atomic<bool> poolHeld = false;

struct Probe {
    int value = 0;
    // The thread decides what happens: on the application's thread the comparison is counted,
    // elsewhere it waits while poolHeld is set. Both variables are atomic because the pool and the
    // test use them at the same time.
    bool operator==(const Probe& other) const {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            ++comparedOnUiThread;
        else
            while (poolHeld)
                QThread::yieldCurrentThread();
        return value == other.value;
    }
};

// Each row holds its index, except that the row at changedAt holds -1; the default of -1 matches
// no index and changes nothing. Every call fills a new list, so two equal lists share no storage
// and QList cannot call them equal without comparing rows.
QList<Probe> probes(qsizetype n, int changedAt = -1) {
    QList<Probe> rows;
    rows.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        rows.append(Probe{i == changedAt ? -1 : int(i)});
    return rows;
}

TEST(AsyncViewOfALongList, ComparesAReloadedListOffTheUiThread) {
    int builds = 0;
    QList<QList<Probe>> updates;
    AsyncView<QList<Probe>> view(
        [&](const QList<Probe>&) {
            ++builds;
            return new QLabel(u"rows"_s);
        },
        [] {});
    view.setUpdater([&](QWidget*, const QList<Probe>& rows) {
        updates.append(rows);
        return true;
    });
    // Must be long enough for the view to move the comparison to the pool, while the ten rows at
    // the end must be few enough to be compared at once.
    constexpr qsizetype kRows = 20000;
    using Value = kit::AsyncValue<QList<Probe>>;
    view.setValue(Value::data(probes(kRows)));
    ASSERT_EQ(builds, 1);
    comparedOnUiThread = 0;

    // Equal rows in a list of their own: compared in the pool, nothing changes on screen.
    view.setValue(view.value().refreshing());
    // Held before the value is set; otherwise the pool could finish first and isComparing() would
    // already be false at the check.
    poolHeld = true;
    view.setValue(Value::data(probes(kRows)));
    EXPECT_TRUE(view.isComparing());
    poolHeld = false;
    ASSERT_TRUE(waitUntil([&] { return !view.isComparing(); }));
    EXPECT_EQ(builds, 1);
    EXPECT_TRUE(updates.isEmpty());

    // One row changed: the updater gets the new rows once the pool has compared them.
    poolHeld = true;
    // Only row 777 differs, so the pool has to find it among 20000 rows before the updater may
    // run.
    view.setValue(Value::data(probes(kRows, 777)));
    EXPECT_TRUE(updates.isEmpty()) << "nothing changes before the comparison ends";
    poolHeld = false;
    ASSERT_TRUE(waitUntil([&] { return updates.size() == 1; }));
    EXPECT_EQ(updates.front().at(777).value, -1);
    EXPECT_EQ(builds, 1);

    // What reaches the view while it compares wins: the comparison's answer is dropped.
    poolHeld = true;
    view.setValue(Value::data(probes(kRows, 5)));
    EXPECT_TRUE(view.isComparing());
    // The error arrives while the pool is still held, so the comparison of the list changed at row
    // 5 has certainly not ended.
    view.setValue(Value::error(std::make_exception_ptr(std::runtime_error("boom"))));
    poolHeld = false;
    EXPECT_FALSE(view.isComparing());
    ASSERT_NE(shownChild<ErrorRetry>(&view), nullptr);
    // Gives the dropped answer time to arrive. updates must stay at 1 and the error must stay on
    // screen, or an outdated comparison has overwritten a newer value.
    ASSERT_TRUE(eventsSettled()) << "the dropped comparison ends";
    EXPECT_EQ(updates.size(), 1);
    EXPECT_NE(shownChild<ErrorRetry>(&view), nullptr);
    // Checked before the short lists below, whose rows are compared on the UI thread and would
    // raise the count.
    EXPECT_EQ(comparedOnUiThread, 0) << "no row of the long lists was compared on the UI thread";

    // A short list is compared at once, as before.
    view.setValue(Value::data(probes(10)));
    // The view showed an error, so these rows are built without a comparison, which makes builds
    // 2. The equal list after them is compared on the spot and changes nothing.
    EXPECT_EQ(builds, 2);
    view.setValue(Value::data(probes(10)));
    EXPECT_FALSE(view.isComparing());
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(updates.size() == 1);
}

} // namespace
} // namespace zuvo
