/*
 * Exercises the painted row list of the office screens from three sides: layout, building rows on
 * demand, and button actions. Records given with a builder are measured by outlines and turned
 * into full rows when needed, so the tests compare heights with finished rows and count builder
 * calls per key. Buttons are painted, not widgets, so a press is a mouse click on the viewport at
 * the rectangle the list reports. Busy state follows an ActionScope key made from the row key,
 * such as go:1, which is why it carries over to a new list on the same scope.
 */
#include "ui/src/common/office_rows.h"
#include "ui/src/office/attendance_punches_tab.h"
#include "ui/src/office/attendance_summary_tab.h"

#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "tests/support/core/gate.h"
#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QCoro/QCoroSignal>
#include <QtCore/QTimeZone>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollBar>

#include <memory>

namespace zuvo {
namespace {

using namespace zuvo::attendance_screen;
using namespace Qt::StringLiterals;

// Values follow from id so that rows can be told apart: id 4 gives a punch with out set and code
// 104. An unbound punch gets no member name, only its code.
Punch punch(qint64 id, bool bound) {
    Punch p;
    p.id = id;
    p.out = id % 2 == 0;
    p.bound = bound;
    if (bound)
        p.memberName = u"موظف "_s + QString::number(id);
    p.biometricCode = QString::number(100 + id);
    p.punchedAt = QDateTime(QDate(2025, 3, 10), QTime(8, 15), QTimeZone::utc()).toLocalTime();
    p.source = PunchSource::biometricAgent;
    p.deviceName = u"الباب"_s;
    return p;
}

// Ids run from 1 to n and serve as the keys. Every ninth punch is unbound, so both kinds of row
// occur in a longer list. The id given as changed gets another device name; the default -1 matches
// none.
QList<Keyed<Punch>> punches(int n, qint64 changed = -1) {
    QList<Keyed<Punch>> records;
    for (int i = 1; i <= n; ++i) {
        Punch p = punch(i, i % 9 != 0);
        if (i == changed)
            p.deviceName = u"البوابة الخلفية"_s;
        records.append(Keyed<Punch>{i, p});
    }
    return records;
}

// Three employees with four days each give 12 daily entries, dated 2025-03-01 to 2025-03-04, the
// same range the layout test passes to summaryItems.
AttendanceSummary summary() {
    AttendanceSummary s;
    for (int e = 1; e <= 3; ++e) {
        s.employees.append({.name = u"موظف "_s + QString::number(e), .presentDays = 20});
        for (int d = 1; d <= 4; ++d)
            s.daily.append({.name = u"موظف "_s + QString::number(e),
                            .date = u"2025-03-0"_s + QString::number(d),
                            .firstIn = u"08:50"_s,
                            .status = DayStatus::present});
    }
    return s;
}

class OfficeRowsTest : public ::testing::Test {
protected:
    OfficeRowsTest() { QApplication::setLayoutDirection(Qt::RightToLeft); }

    std::unique_ptr<OfficeRowList> shown(int height = 600) {
        auto list = std::make_unique<OfficeRowList>(u"rows"_s);
        list->resize(700, height);
        list->show();
        // Row rectangles and clicks need a window that is on screen, so the list is handed out
        // only after this wait.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(list.get()));
        return list;
    }
    // Asks the view for the laid-out height of each row, in row order, so two lists can be
    // compared with one equality check.
    static QList<int> heights(OfficeRowList* list) {
        QList<int> all;
        for (int row = 0; row < list->rows()->rowCount(); ++row)
            all.append(list->visualRect(list->rows()->index(row)).height());
        return all;
    }
};

// Layout measures the outlines; the cards are as tall as those of the same rows given whole.
TEST_F(OfficeRowsTest, OutlinesMeasureAsTheBuiltRows) {
    struct Case {
        const char* name;
        std::function<void(OfficeRowList*)> records;
    };
    const std::vector<Case> cases = {
        {"punches, managed",
         [](OfficeRowList* l) { l->setRecords(punches(20), punchBuilding(true)); }},
        {"punches", [](OfficeRowList* l) { l->setRecords(punches(20), punchBuilding(false)); }},
        {"summary",
         [](OfficeRowList* l) {
             l->setRecords(summaryItems(summary(), u"2025-03-01"_s, u"2025-03-04"_s, true),
                           summaryBuilding());
         }},
        {"empty summary",
         [](OfficeRowList* l) {
             l->setRecords(summaryItems({}, u"2025-03-01"_s, u"2025-03-04"_s, true),
                           summaryBuilding());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto built = shown(4000);
        c.records(built.get());
        const auto whole = shown(4000);
        // The second list gets the finished rows read back from the first, so a difference in
        // height points to the outlines.
        whole->setRows(built->rows()->records());
        // Holds once there is at least one row; the second arm lets a list of a single row
        // through, as the empty summary may give.
        ASSERT_TRUE(zuvo::test::waitUntil(
            [&] { return heights(built.get()).size() > 1 || built->rows()->rowCount() == 1; }));
        // Lets pending layout work finish before the heights are compared.
        QApplication::processEvents();
        EXPECT_EQ(heights(built.get()), heights(whole.get()));
    }
}

// A log of thousands of punches formats only the rows shown; a reload with one punch changed
// rebuilds that row alone and keeps the scroll position.
TEST_F(OfficeRowsTest, ALongLogBuildsTheRowsShownAndAReloadKeepsTheRest) {
    const auto list = shown(500);
    // Shared so that each copy of the wrapped builder writes to the same counts the test reads.
    auto builds = std::make_shared<QHash<qint64, int>>();
    RowBuilding<Punch, OfficeRow> counted = punchBuilding(true);
    // The init capture copies the original builder before the assignment replaces it, so the
    // wrapper calls that one and not itself.
    counted.build = [builds, build = counted.build](const Punch& p, qint64 key) {
        ++(*builds)[key];
        return build(p, key);
    };
    list->setRecords(punches(3000), counted);
    ASSERT_TRUE(zuvo::test::waitUntil([&] { return !builds->isEmpty(); }));
    ASSERT_TRUE(zuvo::test::eventsSettled());
    // size() counts distinct keys, not calls: fewer than 40 of the 3000 rows were built for a list
    // 500 px high.
    EXPECT_LT(builds->size(), 40);
    ASSERT_TRUE(zuvo::test::waitUntil([&] { return list->verticalScrollBar()->maximum() > 0; }));
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    ASSERT_TRUE(zuvo::test::eventsSettled());
    const int scrolled = list->verticalScrollBar()->value();
    // The point lies halfway across the 700 px width and 5 px below the upper edge, so it finds
    // the first row in view after the scroll.
    const QModelIndex top = list->indexAt(QPoint(350, 5));
    ASSERT_TRUE(top.isValid());
    const qint64 topKey = top.data(RecordListModelBase::IdRole).toLongLong();
    (void)list->rows()->record(top.row());
    // Taken after record() has asked for the top row, and checked to be above zero, so an equal
    // count after the reload means the row was kept and not that it was never built.
    const int topBuilds = builds->value(topKey);
    ASSERT_GT(topBuilds, 0);
    // Changes the row just below the top one, as keys rise by one from row to row; the top row's
    // own record stays equal to the old one.
    list->setRecords(punches(3000, topKey + 1), counted);
    const auto device = [&] {
        // rowOf turns the key into the position that record() takes; the second line is the one
        // expected to carry the device name.
        return list->rows()->record(list->rows()->rowOf(topKey + 1)).lines.at(1);
    };
    ASSERT_TRUE(zuvo::test::waitUntil([&] { return device().contains(u"الخلفية"_s); }));
    QApplication::processEvents();
    EXPECT_EQ(builds->value(topKey), topBuilds) << "an unchanged row is kept";
    EXPECT_EQ(list->verticalScrollBar()->value(), scrolled);
    // Leaves room for two screenfuls, the one built at the start and the one in the middle.
    EXPECT_LT(builds->size(), 80);
}

// Two rows whose "go" buttons are bound to the actions of one scope, in a list built anew (as a
// reload builds it) on the same scope.
QList<OfficeRow> goRows(bool secondDisabled = false) {
    // Row 1's button is switched on and row 2's is not; secondDisabled disables row 2's button
    // alone.
    QList<OfficeRow> rows;
    for (const qint64 key : {1, 2})
        rows.append(
            {.key = key,
             .title = u"صف "_s + QString::number(key),
             .buttons = {
                 {.id = u"go"_s, .switchedOn = key == 1, .disabled = secondDisabled && key == 2}}});
    return rows;
}

// A bound painted button runs its row's action under its row's key, is busy while that runs,
// also in the list that replaces its own, and a press then starts nothing; a disabled one
// starts nothing at all.
TEST_F(OfficeRowsTest, ABoundButtonIsBusyWhileItsRowsActionRuns) {
    // The scope hangs on page and not on a list, so a run can outlast the list that started it.
    // Being declared first, page is destroyed after the list.
    QObject page;
    kit::ActionScope* scope = kit::ActionScope::ofOwner(&page);
    zuvo::test::Gate gate;
    QList<qint64> started;
    // Binds through two functions of the row key: one names the scope key, such as go:2, and the
    // other makes the action to run under it.
    const auto bind = [&](OfficeRowList* list) {
        list->bindButton(
            u"go"_s, kit::scopeOf(scope),
            [](qint64 key) { return u"go:"_s + QString::number(key); },
            [&](qint64 key) -> kit::ActionScope::Action {
                return [&started, &gate, key]() -> QCoro::Task<> {
                    // Recorded before the wait, so a press shows up in started at once while its
                    // run hangs until the gate opens.
                    started.append(key);
                    co_await qCoro(&gate, &zuvo::test::Gate::opened);
                };
            });
    };
    // True means only that the button has a rectangle and was clicked there, not that an action
    // started; an empty rectangle gives false.
    const auto press = [](OfficeRowList* list, qint64 key) {
        const QRect at = list->buttonRect(key, u"go"_s);
        if (!at.isEmpty())
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
        return !at.isEmpty();
    };
    auto list = shown();
    list->setRows(goRows(true));
    bind(list.get());
    ASSERT_TRUE(zuvo::test::waitUntil([&] { return !list->buttonRect(1, u"go"_s).isEmpty(); }));
    ASSERT_TRUE(press(list.get(), 2));
    EXPECT_TRUE(started.isEmpty()) << "a disabled button starts nothing";
    EXPECT_FALSE(list->isPressable(2, u"go"_s));

    ASSERT_TRUE(press(list.get(), 1));
    EXPECT_EQ(started, QList<qint64>{1});
    EXPECT_TRUE(list->isBusy(1, u"go"_s));
    EXPECT_FALSE(list->isBusy(2, u"go"_s));
    EXPECT_FALSE(list->isPressable(1, u"go"_s));

    // The list a reload builds sees the action run on.
    list = shown();
    // Both buttons are enabled this time. Replacing the list destroyed the first one while its
    // action was still waiting at the gate.
    list->setRows(goRows());
    bind(list.get());
    ASSERT_TRUE(zuvo::test::waitUntil([&] { return !list->buttonRect(1, u"go"_s).isEmpty(); }));
    EXPECT_TRUE(list->isBusy(1, u"go"_s));
    ASSERT_TRUE(press(list.get(), 1));
    ASSERT_TRUE(press(list.get(), 2));
    // The press on row 1 is swallowed because go:1 still runs; row 2 has a key of its own and
    // starts.
    EXPECT_EQ(started, (QList<qint64>{1, 2}));
    // One opening releases both waiting runs.
    gate.open();
    ASSERT_TRUE(zuvo::test::waitUntil(
        [&] { return !list->isBusy(1, u"go"_s) && !list->isBusy(2, u"go"_s); }));
    ASSERT_TRUE(press(list.get(), 1));
    EXPECT_EQ(started, (QList<qint64>{1, 2, 1}));
    // The third run waits at the gate too, so it needs an opening of its own and should end before
    // the locals it refers to go away.
    gate.open();
    ASSERT_TRUE(zuvo::test::waitUntil([&] { return !list->isBusy(1, u"go"_s); }));
}

// A followed painted button (one that opens a menu of bound entries) reports its press while its
// row's key is idle, and is busy and silent while it runs.
TEST_F(OfficeRowsTest, AFollowedButtonIsBusyWhileItsRowsKeyRuns) {
    QObject page;
    kit::ActionScope* scope = kit::ActionScope::ofOwner(&page);
    zuvo::test::Gate gate;
    auto list = shown();
    list->setRows(goRows());
    // Only names the key to watch. No action is bound, so the press itself comes out through
    // buttonPressed.
    list->followButton(u"go"_s, kit::scopeOf(scope),
                       [](qint64 key) { return u"go:"_s + QString::number(key); });
    QList<qint64> pressed;
    QObject::connect(list.get(), &OfficeRowList::buttonPressed,
                     [&pressed](qint64 key, const QString&) { pressed.append(key); });
    const auto press = [&list](qint64 key) {
        const QRect at = list->buttonRect(key, u"go"_s);
        if (!at.isEmpty())
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
        return !at.isEmpty();
    };
    ASSERT_TRUE(zuvo::test::waitUntil([&] { return !list->buttonRect(1, u"go"_s).isEmpty(); }));
    ASSERT_TRUE(press(1));
    EXPECT_EQ(pressed, QList<qint64>{1});

    const kit::ActionScope::Action wait = [&gate]() -> QCoro::Task<> {
        co_await qCoro(&gate, &zuvo::test::Gate::opened);
    };
    // Runs under the same key string that followButton builds for row 1, and without a click, so
    // the busy state can come only from the scope.
    kit::detach(scope->run(u"go:1"_s, wait));
    EXPECT_TRUE(list->isBusy(1, u"go"_s));
    EXPECT_FALSE(list->isBusy(2, u"go"_s));
    ASSERT_TRUE(press(1));
    ASSERT_TRUE(press(2));
    // Had the press on the busy row been reported, the list would read 1, 1, 2.
    EXPECT_EQ(pressed, (QList<qint64>{1, 2}));
    gate.open();
    ASSERT_TRUE(zuvo::test::waitUntil([&] { return !list->isBusy(1, u"go"_s); }));
    // With its key idle again, the same button reports once more.
    ASSERT_TRUE(press(1));
    EXPECT_EQ(pressed, (QList<qint64>{1, 2, 1}));
}

} // namespace
} // namespace zuvo
