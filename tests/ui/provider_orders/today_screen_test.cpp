#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "core/src/providers.h"
#include "core/src/providers_orders.h"
#include "core/src/repositories/provider_order_repository.h"
#include "core/src/repositories/provider_repository.h"
#include "kit/platform/clock.h"
#include "kit/router/router.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/order_json.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/provider_orders/order_tile.h"
#include "ui/src/provider_orders/today_screen.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace Qt::StringLiterals;

const QString kDashboard = u"/provider/12/dashboard"_s;
const QString kOrders = u"/provider/12/orders"_s;

// The answer for a group is registered under the path with its query: the group's statuses joined
// by commas, then page 1. Counts are taken on the bare kOrders path instead, which covers both
// groups together.
QString route(OrderGroup group) {
    return kOrders + u"?status="_s + group.statuses().join(u',') + u"&page=1"_s;
}

// Keeps the order of the records, so comparing the result checks the sorting as well as the
// membership.
QList<qint64> idsOf(const QList<Order>& orders) {
    QList<qint64> ids;
    for (const Order& o : orders)
        ids.append(o.id);
    return ids;
}

class TodayScreenTest : public ::testing::Test {
protected:
    // With these defaults a screen opened without further setup settles with zero pending orders
    // and empty lists. The layout direction belongs to the whole application, not to this fixture.
    TodayScreenTest() {
        QApplication::setLayoutDirection(Qt::RightToLeft);
        dashboard(Json{{"orders_pending", 0}});
        orders(OrderGroup::fresh, Json::array());
        orders(OrderGroup::active, Json::array());
    }
    // The screen was given the router's address and the app's container, so it goes first, while
    // both still exist.
    ~TodayScreenTest() override { screen.reset(); }

    // A 200 wraps the data in the "data" envelope. Another status sends the JSON as it stands, so
    // an error's "message" sits at the top level. A later call replaces the earlier answer for the
    // path.
    void dashboard(const Json& data, int status = 200) {
        server().on(u"GET"_s, kDashboard,
                    Answer::json(status == 200 ? Json{{"data", data}} : data, status));
    }
    void orders(OrderGroup group, const Json& list) {
        server().on(u"GET"_s, route(group), Answer::json(orderPageJson(list)));
    }
    qsizetype requests(const QString& path) { return server().requestsTo(u"GET"_s, path).size(); }

    // Answers must be registered before this call. The repositories are stored in the fixture's
    // context because activeSettled() builds its provider key from the same orders repository.
    // Each call makes new ones.
    void open(bool commission = false, std::function<QCoro::Task<>()> refresh = {}) {
        OrdersContext& c = context;
        c.type = FacilityType::lab;
        auto api = app.container().read(apiClientProvider);
        c.orders = std::make_shared<ProviderOrderRepository>(api, 12);
        c.provider = std::make_shared<ProviderRepository>(api, 12);
        kit::PageContext page;
        page.router = &router;
        page.location = page.path = u"/"_s;
        screen = std::make_unique<ProviderTodayScreen>(app.container(), c, u"مختبر النور"_s,
                                                       commission, std::move(refresh), page);
        screen->resize(900, 1400);
        screen->show();
    }

    // The sections in their order: new, visits, in progress.
    QList<today_screen::OrdersSection*> sections() const {
        return screen->findChildren<today_screen::OrdersSection*>();
    }
    // Gives the records of the first visible list in the section. An empty result can mean that
    // nothing has loaded yet or that the section has no orders. The index must be one that
    // sections() holds.
    QList<Order> shown(int section) const {
        for (OrderTileList* list : sections().at(section)->findChildren<OrderTileList*>())
            if (list->isVisibleTo(screen.get()))
                return list->records()->records();
        return {};
    }
    // isVisibleTo() asks about the widgets between the label and the screen, so labels of a hidden
    // block are left out even though they remain in the tree.
    QStringList texts(const char* name) const {
        QStringList out;
        for (QLabel* l : screen->findChildren<QLabel*>(QString::fromLatin1(name)))
            if (l->isVisibleTo(screen.get()))
                out.append(l->text());
        return out;
    }
    bool figuresShown() const { return !texts("todayStatValue").isEmpty(); }
    // The message of the figures' failure; empty while they show none.
    QString failure() const {
        // The search starts at the figures' own widget, so an error shown by an order section is
        // not taken for theirs.
        auto* figures = findByName<QWidget>(screen.get(), u"todayFigures"_s);
        for (auto* block : figures->findChildren<QWidget*>(u"errorRetry"_s))
            if (block->isVisibleTo(screen.get()))
                for (QLabel* l : block->findChildren<QLabel*>())
                    if (!l->text().isEmpty())
                        return l->text();
        return {};
    }
    // Having a value is not enough, since a list can hold its old value while a new one loads.
    // Both conditions together mean that the last answer has been taken in.
    bool activeSettled() {
        const auto v = app.container().read(
            providerOrdersProvider(OrdersKey{OrderGroup::active, context.orders}));
        return v.hasValue() && !v.isLoading();
    }

    StandInServer& server() { return app.server(); }

    const QDateTime now{QDate(2026, 12, 16), QTime(9, 30)};
    // Must stand after now and before app: members are initialised in the order they are declared,
    // and app's override copies this pointer.
    std::shared_ptr<kit::FakeClock> clock = std::make_shared<kit::FakeClock>(now);
    AppHarness app{{clockProvider.overrideWithValue(std::shared_ptr<kit::Clock>(clock))}};
    kit::Router router{kit::RouteTable{}, u"/"_s};
    OrdersContext context;
    std::unique_ptr<ProviderTodayScreen> screen;
};

// In the first row each count is 1, once sent as the string "1", so the labels are singular. In
// the second, words that are no number read as 0, "0" and 2 take the plural, and the commission
// "75.5" is read from a string. The fifth figure depends on the flag: the first row also carries a
// commission but shows four figures.
TEST_F(TodayScreenTest, TheFiguresReadTheirCountsAndUseTheSingularOnlyForOne) {
    struct Case {
        Json data;
        bool commission;
        QStringList values;
        QStringList labels;
    };
    const std::vector<Case> cases = {
        {Json{{"orders_pending", 1},
              {"orders_in_progress", "1"},
              {"orders_completed_today", 1},
              {"revenue_today", 1500},
              {"commission_unsettled", 75.5}},
         false,
         {Fmt::n(1), Fmt::n(1), Fmt::n(1), Fmt::money(1500)},
         {u"طلب جديد"_s, u"طلب جاري"_s, u"طلب اكتمل اليوم"_s, u"إيراد اليوم"_s}},
        {Json{{"orders_pending", "ثلاثة"},
              {"orders_in_progress", 2},
              {"orders_completed_today", "0"},
              {"revenue_today", "x"},
              {"commission_unsettled", "75.5"}},
         true,
         {Fmt::n(0), Fmt::n(2), Fmt::n(0), Fmt::money(0), Fmt::money(75.5)},
         {u"طلبات جديدة"_s, u"طلبات جارية"_s, u"اكتملت اليوم"_s, u"إيراد اليوم"_s,
          u"عمولة المنصة المستحقة"_s}},
    };
    for (const Case& c : cases) {
        // The flag differs between the two rows, so it is enough to tell which one failed.
        SCOPED_TRACE(c.commission);
        dashboard(c.data);
        open(c.commission);
        ASSERT_TRUE(waitUntil([&] { return figuresShown(); }));
        EXPECT_EQ(texts("todayStatValue"), c.values);
        EXPECT_EQ(texts("todayStatLabel"), c.labels);
        EXPECT_EQ(texts("todayDate"), QStringList{Fmt::day(now)});
        // Without this the old screen would still be alive while open() builds the next one,
        // because the assignment destroys the old object after the new one exists.
        screen.reset();
    }
}

TEST_F(TodayScreenTest, AFailedDashboardShowsItsOwnTextAndTheRetryAsksAgain) {
    dashboard(Json{{"message", "الخادم مشغول"}}, 500);
    open();
    ASSERT_TRUE(waitUntil([&] { return !failure().isEmpty(); }));
    EXPECT_EQ(failure(), u"الخادم مشغول"_s);
    // The order lists do not wait on the figures.
    ASSERT_EQ(sections().size(), 3);

    // A successful status with a body that is not JSON carries no message to show, so the screen
    // falls back to its own fixed text.
    server().on(u"GET"_s, kDashboard, Answer::raw(200, "<html>", "text/html"));
    screen.reset();
    open();
    ASSERT_TRUE(waitUntil([&] { return !failure().isEmpty(); }));
    EXPECT_EQ(failure(), u"تعذّر تحميل الأرقام."_s);

    dashboard(Json{{"orders_pending", 4}});
    // Counted once the failure is on show, so the retry must account for exactly one more request.
    const qsizetype before = requests(kDashboard);
    auto* figures = findByName<QWidget>(screen.get(), u"todayFigures"_s);
    auto* retry = figures->findChild<QPushButton*>(u"retryButton"_s);
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(waitUntil([&] { return figuresShown(); }));
    EXPECT_EQ(requests(kDashboard), before + 1);
    EXPECT_EQ(texts("todayStatValue").value(0), Fmt::n(4));
}

// At 09:30 the visits are 3 (07:30), 1 (14:30) and 5 (23:59), sorted by time. A visit whose hour
// has passed stays, while 2 and 6 fall on other days and 4 has no time. The section in progress
// shows all six as the server sent them.
TEST_F(TodayScreenTest, TodaysVisitsAreTheLocalDaysSortedAndInProgressKeepsTheServersOrder) {
    auto at = [&](qint64 id, const QDateTime& when) {
        Json o = orderJson(id, "accepted");
        o["scheduled_for"] = wireTime(when);
        return o;
    };
    const QDateTime today = now.toLocalTime();
    Json active = Json::array({
        at(1, today.addSecs(5 * 3600)),                        // 14:30 today
        at(2, today.addDays(1)),                               // tomorrow
        at(3, today.addSecs(-2 * 3600)),                       // 07:30 today
        orderJson(4, "preparing"),                             // not scheduled
        at(5, QDateTime(today.date(), QTime(23, 59)).toUTC()), // today, sent in UTC
        at(6, today.addDays(-1)),                              // yesterday
    });
    orders(OrderGroup::active, active);
    orders(OrderGroup::fresh, Json::array({orderJson(9), orderJson(8)}));
    open();
    ASSERT_EQ(sections().size(), 3);
    // The two lists come from separate requests, so either may arrive first and both are awaited.
    ASSERT_TRUE(waitUntil([&] { return !shown(2).isEmpty() && !shown(0).isEmpty(); }));
    EXPECT_EQ(idsOf(shown(0)), (QList<qint64>{9, 8}));
    EXPECT_EQ(idsOf(shown(1)), (QList<qint64>{3, 1, 5}));
    EXPECT_EQ(idsOf(shown(2)), (QList<qint64>{1, 2, 3, 4, 5, 6}));
    // One request serves both sections that read the orders in hand.
    EXPECT_EQ(requests(kOrders), 2);
}

TEST_F(TodayScreenTest, TheTilesLineUpWithTheSectionTitles) {
    orders(OrderGroup::fresh, Json::array({orderJson(9)}));
    open();
    ASSERT_TRUE(waitUntil([&] { return !shown(0).isEmpty(); }));
    auto* list = sections().at(0)->findChild<OrderTileList*>();
    auto* title = screen->findChild<SectionTitle*>();
    ASSERT_TRUE(list && title);
    // Lets pending layout work finish before positions are read.
    QApplication::processEvents();
    // The card the delegate paints is measured, not the list widget, since the card may be inset
    // within its row. The rectangle is in viewport coordinates, so it is mapped to the screen, as
    // is the title's, before the edges are compared.
    const QRect card = list->tileDelegate()->cardRect(list->visualRect(list->model()->index(0, 0)),
                                                      list->model()->index(0, 0));
    const QRect tile(list->viewport()->mapTo(screen.get(), card.topLeft()), card.size());
    const QRect heading(title->mapTo(screen.get(), QPoint(0, 0)), title->size());
    EXPECT_EQ(tile.left(), heading.left());
    EXPECT_EQ(tile.right(), heading.right());
}

TEST_F(TodayScreenTest, EmptySectionsShowTheirTexts) {
    open();
    // Three visible texts mean that both requests were answered and each section found nothing to
    // show.
    ASSERT_TRUE(waitUntil([&] { return texts("todayEmptyText").size() == 3; }));
    EXPECT_EQ(texts("todayEmptyText"),
              (QStringList{u"لا توجد طلبات جديدة. سنُعلمك بصوت فور وصول طلب."_s,
                           u"لا توجد زيارات محددة اليوم."_s, u"لا توجد طلبات جارية الآن."_s}));
}

TEST_F(TodayScreenTest, TheRefreshReloadsTheOrderDataThenTheSessionAndIgnoresItsFailure) {
    int sessionRefreshes = 0;
    // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
    // exception therefore travels inside the returned task and surfaces where the screen awaits
    // it, not at the call.
    open(false, [&]() -> QCoro::Task<> {
        ++sessionRefreshes;
        throw std::runtime_error("offline");
        co_return;
    });
    // The first load has to finish before the counts are taken, or its requests would be added to
    // those of the refresh.
    ASSERT_TRUE(waitUntil([&] { return figuresShown() && texts("todayEmptyText").size() == 3; }));
    const qsizetype dashboards = requests(kDashboard), lists = requests(kOrders);
    auto* refresh = findByName<QToolButton>(screen.get(), u"refreshButton"_s);
    ASSERT_NE(refresh, nullptr);
    refresh->click();
    // The button is enabled before the click too, so the session counter is what shows that the
    // refresh has run. Being enabled again then shows that the exception did not leave the button
    // stuck.
    ASSERT_TRUE(waitUntil([&] { return refresh->isEnabled() && sessionRefreshes == 1; }));
    // The three requests go out together; their order of arrival is the network's.
    ASSERT_TRUE(waitUntil(
        [&] { return requests(kOrders) == lists + 2 && requests(kDashboard) > dashboards; }));
    EXPECT_EQ(requests(kDashboard), dashboards + 1);
    EXPECT_TRUE(figuresShown());
}

TEST_F(TodayScreenTest, AReloadWithNothingChangedKeepsTheRows) {
    orders(OrderGroup::active, Json::array({orderJson(1, "accepted"), orderJson(2, "preparing")}));
    open();
    ASSERT_TRUE(waitUntil([&] { return shown(2).size() == 2; }));
    OrderTileList* before = sections().at(2)->findChild<OrderTileList*>();
    EXPECT_TRUE(before->fitsContents());
    // As tall as its two cards: the page scrolls, not the list.
    ASSERT_TRUE(waitUntil([&] {
        // The lower bound keeps two equal but collapsed heights from passing.
        return before->sizeHint().height() > 100 && before->height() == before->sizeHint().height();
    }));
    const qsizetype lists = requests(kOrders);
    findByName<QToolButton>(screen.get(), u"refreshButton"_s)->click();
    // The server counts a request before its answer reaches the screen, so the provider must have
    // settled as well. Otherwise the rows would be compared before the reload could replace them.
    ASSERT_TRUE(waitUntil([&] { return requests(kOrders) == lists + 2 && activeSettled(); }));
    // Compares the widget's address: a list rebuilt with equal contents would fail here.
    EXPECT_EQ(sections().at(2)->findChild<OrderTileList*>(), before);
}

TEST_F(TodayScreenTest, PastMidnightTheDateAndTheVisitsTurnToTheNewDay) {
    const QDate today = now.date();
    auto at = [](qint64 id, const QDateTime& when) {
        Json o = orderJson(id, "accepted");
        o["scheduled_for"] = wireTime(when);
        return o;
    };
    orders(OrderGroup::active, Json::array({at(1, QDateTime(today, QTime(11, 0))),
                                            at(2, QDateTime(today.addDays(1), QTime(10, 0)))}));
    // This leaves 100 ms to midnight when the page opens, so the change of day is close at hand.
    // It must be set before open(), as the page takes its first day from the clock.
    clock->set(QDateTime(today, QTime(23, 59, 59, 900)));
    open();
    ASSERT_TRUE(waitUntil([&] { return shown(1).size() == 1; }));
    EXPECT_EQ(texts("todayDate"), QStringList{Fmt::day(QDateTime(today, QTime(12, 0)))});
    EXPECT_EQ(idsOf(shown(1)), QList<qint64>{1});
    const qsizetype lists = requests(kOrders);

    // The page stays open, nothing is reloaded, and the clock passes midnight.
    clock->set(QDateTime(today.addDays(1), QTime(0, 0, 30)));
    const QStringList tomorrow{Fmt::day(QDateTime(today.addDays(1), QTime(12, 0)))};
    ASSERT_TRUE(waitUntil([&] { return texts("todayDate") == tomorrow; }));
    // Visit 1 was today's at 11:00 and visit 2 is the next day's at 10:00, so the section swaps
    // one for the other while the list in progress keeps both.
    EXPECT_EQ(idsOf(shown(1)), QList<qint64>{2}) << "the visits beside it are the new day's";
    EXPECT_EQ(idsOf(shown(2)), (QList<qint64>{1, 2}));
    // An unchanged count proves that the new day's visits were picked from the orders already
    // loaded.
    EXPECT_EQ(requests(kOrders), lists);
}

} // namespace
} // namespace zuvo
