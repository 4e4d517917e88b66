/*
 * Drives the orders inbox with canned server answers and checks what its four tabs show. A test
 * registers the answer of each list it needs, opens the screen, waits until the list has arrived,
 * and only then reads its tiles, tab label or request count. The reload tests also put signal
 * spies on the list model, which must be built after the first load so that they record only what
 * the refresh changes. The later tests cover failed and empty lists and the opening of an order by
 * mouse and keyboard.
 */
#include "tests/support/widgets/widget_helpers.h"
#include "tests/ui/provider_orders/inbox_fixture.h"

#include "core/src/providers_orders.h"
#include "ui/src/common/countdown_text.h"
#include "ui/src/provider_orders/order_status.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QToolButton>

#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

class InboxScreenTest : public InboxFixture {};

// Keeps the list's sequence, so comparing the result with expected ids checks the order of the
// rows as well as their presence.
QList<qint64> idsOf(const QList<Order>& orders) {
    QList<qint64> ids;
    for (const Order& order : orders)
        ids.append(order.id);
    return ids;
}

// Every change a list model reports, to check that a reload touches only what changed.
struct ModelChanges {
    // The spies record from construction on. Build this after the first load has finished, or the
    // rows inserted by that load are counted too.
    explicit ModelChanges(QAbstractItemModel* model)
        : changed(model, &QAbstractItemModel::dataChanged),
          inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved),
          moved(model, &QAbstractItemModel::rowsMoved),
          reset(model, &QAbstractItemModel::modelReset),
          layout(model, &QAbstractItemModel::layoutChanged) {}
    // Counts reports, not rows: one dataChanged covering rows 1499 to 1500 adds 1. Layout changes
    // and resets are included, so a model that simply rebuilt itself could not pass as unchanged.
    qsizetype count() const {
        return changed.size() + inserted.size() + removed.size() + moved.size() + reset.size() +
               layout.size();
    }
    // The rows reported changed, first to last of each report.
    QList<QPair<int, int>> changedRows() const {
        QList<QPair<int, int>> rows;
        // The first two arguments of dataChanged are the top left and bottom right index, so their
        // rows give the range of the report.
        for (const QList<QVariant>& report : changed)
            rows.append({report[0].toModelIndex().row(), report[1].toModelIndex().row()});
        return rows;
    }
    QSignalSpy changed, inserted, removed, moved, reset, layout;
};

TEST_F(InboxScreenTest, EachTabListsItsOrdersAsTheServerSendsThem) {
    // One base time for all deadlines. The tiles are built a little later, which is why countdowns
    // are compared by their start only.
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        OrderGroup group;
        Json orders;
        QList<qint64> ids;
        QString chip;      // of the first tile
        QString countdown; // its start; empty: none
        QString fulfilment;
        QString summary;
        QString total; // empty: none
    };
    Json fresh = orderJson(3, "pending");
    fresh["respond_by"] = wireTime(now.addSecs(30 * 60));
    // A quantity of 1 is left out of the summary and a quantity of 2 is written after the name, so
    // these two items must read as the first name alone, then "CBC × 2".
    fresh["items"] = Json::array({Json{{"id", 1}, {"name", "سكر صائم"}, {"quantity", 1}},
                                  Json{{"id", 2}, {"name", "CBC"}, {"quantity", 2}}});
    fresh["total"] = 120;
    Json waiting = orderJson(5, "quoted");
    // Two hours and a minute, 7260 seconds. The extra minute keeps the hours figure at 2 while the
    // test runs; with exactly 7200 seconds it would drop to 1 at once.
    waiting["quote_expires_at"] = wireTime(now.addSecs(2 * 3600 + 60));
    waiting["fulfilment"] = "home_visit";
    waiting["total"] = 1350;
    Json active = orderJson(8, "preparing");
    // The spaces around the notes must be gone from the summary, which shows the notes here
    // because no items are set.
    active["notes"] = "  المريض صائم  ";
    Json past = orderJson(9, "completed");
    // A total is sent, yet the expected tile has none: the completed order must not show its
    // amount.
    past["total"] = 200;
    const std::vector<Case> cases = {
        {OrderGroup::fresh,
         Json::array({fresh, orderJson(1, "pending")}),
         {3, 1},
         u"بانتظار رد المعمل"_s,
         u"مهلة التسعير: "_s,
         u"زيارة المعمل"_s,
         u"سكر صائم، CBC × 2"_s,
         u"١٢٠ ج.م"_s},
        {OrderGroup::waiting,
         Json::array({waiting, orderJson(4, "quoted")}),
         {5, 4},
         u"تم التسعير، راجعه ووافق عليه"_s,
         u"العرض صالح لـ ٢:"_s,
         u"سحب منزلي"_s,
         u"طلب طبيب مصوَّر (افتح الطلب لقراءته)"_s,
         u"١٬٣٥٠ ج.م"_s},
        {OrderGroup::active,
         Json::array({active, orderJson(7, "accepted")}),
         {8, 7},
         u"قيد التجهيز"_s,
         {},
         u"زيارة المعمل"_s,
         u"المريض صائم"_s,
         {}},
        {OrderGroup::past,
         Json::array({past, orderJson(2, "cancelled")}),
         {9, 2},
         u"تم"_s,
         {},
         u"زيارة المعمل"_s,
         u"طلب طبيب مصوَّر (افتح الطلب لقراءته)"_s,
         {}},
    };
    // All four answers are in place before the screen opens, so no tab can ask for a list that has
    // no answer yet.
    for (const Case& c : cases)
        answer(c.group, c.orders);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.label().toStdString());
        select(c.group);
        ASSERT_TRUE(waitUntil([&] { return !tiles(c.group).isEmpty(); }));
        // An ascending sort by id would turn 3, 1 into 1, 3 and fail here.
        EXPECT_EQ(idsOf(tiles(c.group)), c.ids) << "the server's order, not sorted";
        OrderTileList* shown = tileList(c.group);
        const QModelIndex top = shown->model()->index(0, 0);
        EXPECT_TRUE(shown->isVisible());
        // The delegate draws the card inside the row's rectangle, so the card's own rectangle is
        // what must lie wholly within the viewport.
        EXPECT_TRUE(shown->viewport()->rect().contains(
            shown->tileDelegate()->cardRect(shown->visualRect(top), top)))
            << "the first card is in view";
        const Order order = tiles(c.group).front();
        // Built from the order held by the list, with the current time, to check the texts a tile
        // derives without reading painted pixels.
        const OrderTile first(order, QDateTime::currentDateTime());
        EXPECT_EQ(first.status, c.chip);
        EXPECT_EQ(first.statusColor, orderStatusColor(order.status));
        // The empty case needs its own comparison: every string starts with the empty string, so
        // startsWith would accept any countdown.
        if (c.countdown.isEmpty())
            EXPECT_EQ(first.countdown, QString());
        else
            EXPECT_TRUE(first.countdown.startsWith(c.countdown)) << first.countdown.toStdString();
        EXPECT_EQ(first.way, c.fulfilment);
        EXPECT_EQ(first.summary, c.summary);
        EXPECT_EQ(first.total, c.total);
        EXPECT_EQ(first.patient, u"منى أحمد"_s);
        EXPECT_EQ(top.data(Qt::DisplayRole).toString(), u"منى أحمد"_s);
        EXPECT_TRUE(top.data(Qt::AccessibleTextRole)
                        .toString()
                        .startsWith(u"منى أحمد، "_s + c.chip + u"، "_s))
            << "read out with its patient and status";
        // One request for each list, even though the tabs have been switched: showing a tab must
        // not load its list a second time.
        EXPECT_EQ(requestsOf(c.group), 1);
    }
    EXPECT_EQ(screen->title(), u"الطلبات"_s);
    // Only the fixed labels are read here. The label of the fresh tab changes with its count and
    // has its own test below.
    EXPECT_EQ(screen->tabBar()->tabText(1), u"بانتظار المريض"_s);
    EXPECT_EQ(screen->tabBar()->tabText(2), u"جارية"_s);
    EXPECT_EQ(screen->tabBar()->tabText(3), u"سابقة"_s);
}

TEST_F(InboxScreenTest, TheFreshTabCountsItsOrdersInArabicDigits) {
    struct Case {
        int orders;
        QString label;
    };
    // Zero must give the bare label without brackets, and 12 checks that both digits are
    // converted.
    const std::vector<Case> cases = {
        {0, u"جديدة"_s},
        {1, u"جديدة (١)"_s},
        {12, u"جديدة (١٢)"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.orders);
        // Destroys the previous case's screen before the answers change. The fixture itself lives
        // on through all three cases.
        screen.reset();
        Json orders = Json::array();
        for (int i = 1; i <= c.orders; ++i)
            orders.push_back(orderJson(i));
        answer(OrderGroup::fresh, orders);
        answer(OrderGroup::past, Json::array());
        open();
        // Has to stay ahead of the wait: once the list has arrived the label may carry its count.
        EXPECT_EQ(freshLabel(), u"جديدة"_s) << "no number while the list loads";
        ASSERT_TRUE(waitUntil([&] { return loaded(OrderGroup::fresh); }));
        EXPECT_EQ(freshLabel(), c.label);
        // The page counts, not the tab: the count stays while another tab is shown.
        select(OrderGroup::past);
        // Reloads the orders while the past tab is in front, so the count below must survive a
        // refresh of a list that is not on show.
        refreshProviderOrders(app.container());
        ASSERT_TRUE(waitUntil([&] { return loaded(OrderGroup::past); }));
        EXPECT_EQ(freshLabel(), c.label);
    }
}

TEST_F(InboxScreenTest, TheRefreshButtonReloadsTheListsAndChangesOnlyWhatChanged) {
    // Forty orders make the list long enough to scroll. The order at index i has id i + 1, which
    // the row numbers below rely on.
    Json orders = Json::array();
    for (int id = 1; id <= 40; ++id)
        orders.push_back(orderJson(id));
    answer(OrderGroup::fresh, orders);
    answer(OrderGroup::active, Json::array({orderJson(70, "accepted")}));
    open();
    ASSERT_TRUE(waitUntil([&] { return tiles(OrderGroup::fresh).size() == 40; }));
    // Visiting the active tab gets its list loaded once, so the refresh below can be seen to take
    // both lists from one request to two.
    select(OrderGroup::active);
    ASSERT_TRUE(waitUntil([&] { return tiles(OrderGroup::active).size() == 1; }));
    select(OrderGroup::fresh);
    OrderTileList* shown = tileList(OrderGroup::fresh);
    ASSERT_NE(shown, nullptr);
    // The user has scrolled down and picked the 21st order.
    ASSERT_TRUE(waitUntil([&] { return shown->verticalScrollBar()->maximum() > 600; }));
    // The current row is set before the scroll value because making a row current scrolls it into
    // view, which would move the list away from 600. The wait above matters as well: a scroll bar
    // clamps a value beyond its maximum.
    shown->setCurrentIndex(shown->model()->index(20, 0));
    shown->verticalScrollBar()->setValue(600);
    const ModelChanges changes(shown->model());

    // Index 1 is the order with id 2, in row 1; the order with id 41 is appended as row 40. The
    // refresh must report these two rows and no others.
    orders[1]["notes"] = "صائم";
    orders.push_back(orderJson(41));
    answer(OrderGroup::fresh, orders);
    ASSERT_TRUE(click(findByName<QToolButton>(screen.get(), u"refreshButton"_s)));
    ASSERT_TRUE(waitUntil([&] {
        return requestsOf(OrderGroup::fresh) == 2 && requestsOf(OrderGroup::active) == 2 &&
               tiles(OrderGroup::fresh).size() == 41;
    }));
    EXPECT_EQ(tileList(OrderGroup::fresh), shown) << "the same list, not a new one";
    EXPECT_EQ(changes.changedRows(), (QList<QPair<int, int>>{{1, 1}})) << "the changed order";
    ASSERT_EQ(changes.inserted.size(), 1);
    // The arguments of rowsInserted are parent, first row and last row, so entry 1 is the first
    // inserted row.
    EXPECT_EQ(changes.inserted[0][1].toInt(), 40) << "the new order";
    // One changed report and one inserted report make 2.
    EXPECT_EQ(changes.count(), 2) << "nothing else";
    EXPECT_EQ(OrderTile(tiles(OrderGroup::fresh)[1], QDateTime::currentDateTime()).summary,
              u"صائم"_s);
    EXPECT_EQ(freshLabel(), u"جديدة (٤١)"_s);
    EXPECT_EQ(shown->verticalScrollBar()->value(), 600) << "the scroll position stays";
    EXPECT_EQ(shown->currentIndex().data(RecordListModelBase::IdRole).toLongLong(), 21)
        << "the current order stays";
    // Current row and selection are separate states in Qt, so the selection is checked on its own.
    EXPECT_TRUE(shown->selectionModel()->isRowSelected(20, {}));

    // The same lists again change no row.
    ASSERT_TRUE(click(findByName<QToolButton>(screen.get(), u"refreshButton"_s)));
    // A counted request does not mean its answer has been applied, so the wait for the load
    // follows. The spies keep adding up, so an unchanged count of 2 means the second refresh
    // reported nothing.
    ASSERT_TRUE(waitUntil([&] { return requestsOf(OrderGroup::fresh) == 3; }));
    ASSERT_TRUE(waitUntil([&] { return loaded(OrderGroup::fresh); }));
    EXPECT_EQ(changes.count(), 2);
}

TEST_F(InboxScreenTest, AReloadOfALongListChangesOnlyTheRowsThatChanged) {
    // Long enough to be compared off the UI thread.
    constexpr int kOrders = 3000;
    Json orders = Json::array();
    for (int id = 1; id <= kOrders; ++id)
        orders.push_back(orderJson(id));
    answer(OrderGroup::fresh, orders);
    open();
    // A list of this size gets 20 seconds instead of the default waiting time.
    ASSERT_TRUE(waitUntil([&] { return tiles(OrderGroup::fresh).size() == kOrders; }, 20s));
    OrderTileList* shown = tileList(OrderGroup::fresh);
    ASSERT_NE(shown, nullptr);
    // Row 1500 is also one of the rows changed below, so the current row has to survive an update
    // of its own record.
    shown->setCurrentIndex(shown->model()->index(1500, 0));
    const ModelChanges changes(shown->model());

    // Orders changed at the top, in the middle and at the end.
    for (const int row : {0, 1499, 1500, 2999})
        orders[row]["notes"] = "اتصل المريض";
    answer(OrderGroup::fresh, orders);
    ASSERT_TRUE(click(findByName<QToolButton>(screen.get(), u"refreshButton"_s)));
    // The notes of row 2999 are unset until the new records are in, so their presence marks the
    // end of the update; the request count alone would be reached too early.
    ASSERT_TRUE(waitUntil(
        [&] { return requestsOf(OrderGroup::fresh) == 2 && tiles(OrderGroup::fresh)[2999].notes; },
        20s));
    EXPECT_EQ(tileList(OrderGroup::fresh), shown) << "the same list, not a new one";
    // The neighbouring rows 1499 and 1500 must be joined into one report, so four changed rows
    // give three reports.
    EXPECT_EQ(changes.changedRows(), (QList<QPair<int, int>>{{0, 0}, {1499, 1500}, {2999, 2999}}));
    EXPECT_EQ(changes.count(), 3) << "no row put in, taken out, moved or reset";
    EXPECT_EQ(shown->currentIndex().row(), 1500) << "the current order stays";

    // The same list again changes no row.
    ASSERT_TRUE(click(findByName<QToolButton>(screen.get(), u"refreshButton"_s)));
    ASSERT_TRUE(waitUntil([&] { return requestsOf(OrderGroup::fresh) == 3; }));
    // The comparison may still be running in the background after the request was counted. Reading
    // the count before it ends would miss a late report.
    ASSERT_TRUE(waitUntil([&] { return !shown->records()->isComparing(); }));
    ASSERT_TRUE(app.settled());
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(InboxScreenTest, AFailingTabShowsItsErrorAndRetriesAloneWhileTheOthersLoad) {
    fail(OrderGroup::fresh, "الخادم مشغول");
    answer(OrderGroup::waiting, Json::array({orderJson(5, "quoted")}));
    open();
    // A load that ended in an error counts as loaded too, so this wait also works for the failing
    // list.
    ASSERT_TRUE(waitUntil([&] { return loaded(OrderGroup::fresh); }));
    auto* retry = findByText<QPushButton>(list(OrderGroup::fresh), u"حاول مجددًا"_s);
    ASSERT_NE(retry, nullptr);
    EXPECT_NE(findByText<QLabel>(list(OrderGroup::fresh), u"الخادم مشغول"_s), nullptr);
    // A failed load leaves the label without a number, not with a zero.
    EXPECT_EQ(freshLabel(), u"جديدة"_s);

    select(OrderGroup::waiting);
    ASSERT_TRUE(waitUntil([&] { return tiles(OrderGroup::waiting).size() == 1; }));

    // The new answer must be registered before the retry is clicked. The button was found before
    // the tabs were switched, so the error view has to outlive the switch.
    answer(OrderGroup::fresh, Json::array({orderJson(1)}));
    select(OrderGroup::fresh);
    ASSERT_TRUE(click(retry));
    ASSERT_TRUE(waitUntil([&] { return tiles(OrderGroup::fresh).size() == 1; }));
    // The failed request and the retry make 2.
    EXPECT_EQ(requestsOf(OrderGroup::fresh), 2);
    EXPECT_EQ(requestsOf(OrderGroup::waiting), 1) << "the retry reloads its own list only";
    EXPECT_EQ(freshLabel(), u"جديدة (١)"_s);
}

TEST_F(InboxScreenTest, AnEmptyTabShowsItsText) {
    const std::vector<std::pair<OrderGroup, QString>> cases = {
        {OrderGroup::fresh, u"لا توجد طلبات جديدة. سنُعلمك بصوت فور وصول طلب."_s},
        {OrderGroup::waiting, u"لا توجد عروض بانتظار ردّ المرضى."_s},
        {OrderGroup::active, u"لا توجد طلبات جارية."_s},
        {OrderGroup::past, u"لا توجد طلبات سابقة بعد."_s},
    };
    for (const auto& [group, text] : cases)
        answer(group, Json::array());
    open();
    for (const auto& [group, text] : cases) {
        SCOPED_TRACE(group.label().toStdString());
        select(group);
        ASSERT_TRUE(waitUntil([&] { return loaded(group); }));
        // Searched inside the group's own list, so the empty text of another tab cannot satisfy
        // the check.
        auto* empty = findByName(list(group), u"emptyState"_s);
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isVisible());
        EXPECT_NE(findByText<QLabel>(empty, text), nullptr);
    }
}

TEST_F(InboxScreenTest, ACardOpensItsOrderByClickOrEnter) {
    answer(OrderGroup::fresh, Json::array({orderJson(41), orderJson(42)}));
    open();
    ASSERT_TRUE(waitUntil([&] { return tiles(OrderGroup::fresh).size() == 2; }));
    OrderTileList* shown = tileList(OrderGroup::fresh);
    // Rows count from 0, so row 1 is the order with id 42.
    clickRow(shown, 1);
    EXPECT_TRUE(waitUntil([&] { return router.location() == u"/orders/42"_s; }));
    EXPECT_TRUE(router.canPop()) << "pushed above the inbox";

    router.pop();
    ASSERT_TRUE(waitUntil([&] { return router.location() == u"/orders"_s; }));
    shown->setFocus();
    // From row 1 the first Up reaches row 0 and the second must stay there, not wrap to the end.
    // The row is asserted before Enter is pressed, so a wrong order opened below can't be blamed
    // on the arrow keys.
    QTest::keyClick(shown, Qt::Key_Up);
    QTest::keyClick(shown, Qt::Key_Up);
    ASSERT_EQ(shown->currentIndex().row(), 0);
    QTest::keyClick(shown, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return router.location() == u"/orders/41"_s; }));
}

} // namespace
} // namespace zuvo
