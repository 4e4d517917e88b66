#pragma once

// The inbox of laboratory 12 on a stand-in server, with a router that records where a tile
// leads.

#include "core/src/providers.h"
#include "core/src/repositories/provider_order_repository.h"
#include "kit/router/router.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/order_json.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/provider_orders/order_inbox_screen.h"
#include "ui/src/provider_orders/order_tile.h"

#include <gtest/gtest.h>

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>

#include <memory>

namespace zuvo::test {

inline const QString kOrdersPath = QStringLiteral("/provider/12/orders");

// The route of one tab's list: its statuses, first page.
inline QString tabRoute(OrderGroup group) {
    return kOrdersPath + QStringLiteral("?status=") + group.statuses().join(u',') +
           QStringLiteral("&page=1");
}

inline kit::RouteTable inboxRoutes() {
    kit::RouteTable table;
    for (const char* path : {"/orders", "/orders/:id"})
        table.routes.push_back(
            {QString::fromLatin1(path), [](const kit::PageContext&) { return new QWidget; }});
    return table;
}

// The text of the label called name in root; empty when there is none.
inline QString textOf(QWidget* root, const char* name) {
    auto* label = findByName<QLabel>(root, QString::fromLatin1(name));
    return label ? label->text() : QString();
}

// Clicks the middle of row's card in a list of cards.
inline void clickRow(OrderTileList* list, int row) {
    const QModelIndex index = list->model()->index(row, 0);
    const QRect card = list->tileDelegate()->cardRect(list->visualRect(index), index);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, card.center());
}

// The colour a widget draws its text in.
inline QColor drawnColor(const QWidget* widget) {
    return widget->palette().color(widget->foregroundRole());
}

class InboxFixture : public ::testing::Test {
protected:
    InboxFixture() { QApplication::setLayoutDirection(Qt::RightToLeft); }
    ~InboxFixture() override { screen.reset(); }

    // The fixed answer of a tab: its orders as one page.
    void answer(OrderGroup group, const Json& orders) {
        server().on(QStringLiteral("GET"), tabRoute(group), Answer::json(orderPageJson(orders)));
    }
    void fail(OrderGroup group, const char* message) {
        server().on(QStringLiteral("GET"), tabRoute(group),
                    Answer::json(Json{{"message", message}}, 500));
    }
    // The requests of a tab's list that reached the server.
    qsizetype requestsOf(OrderGroup group) {
        const QList<QPair<QString, QString>> query{
            {QStringLiteral("status"), group.statuses().join(u',')},
            {QStringLiteral("page"), QStringLiteral("1")}};
        qsizetype n = 0;
        for (const RecordedRequest& r : server().requestsTo(QStringLiteral("GET"), kOrdersPath))
            n += r.query == query ? 1 : 0;
        return n;
    }

    OrdersContext context() {
        OrdersContext c;
        c.type = FacilityType::lab;
        c.orders =
            std::make_shared<ProviderOrderRepository>(app.container().read(apiClientProvider), 12);
        return c;
    }

    void open() {
        kit::PageContext page;
        page.router = &router;
        page.location = page.path = QStringLiteral("/orders");
        screen = std::make_unique<ProviderOrdersScreen>(app.container(), context(), page);
        screen->resize(900, 700);
        screen->show();
    }

    void select(OrderGroup group) {
        QTabBar* tabs = screen->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(group.value()).center());
        ASSERT_EQ(tabs->currentIndex(), group.value());
    }

    orders_screen::OrdersList* list(OrderGroup group) const { return screen->list(group); }

    // The list of cards a tab shows; none while it shows no list.
    OrderTileList* tileList(OrderGroup group) const {
        if (!list(group))
            return nullptr;
        for (OrderTileList* shown : list(group)->findChildren<OrderTileList*>())
            if (shown->isVisibleTo(list(group)))
                return shown;
        return nullptr;
    }
    // The orders a tab shows as cards, top to bottom; none while it shows no list.
    QList<Order> tiles(OrderGroup group) const {
        OrderTileList* shown = tileList(group);
        return shown ? shown->records()->records() : QList<Order>{};
    }
    // The tab's list has shown something other than the spinner.
    bool loaded(OrderGroup group) const {
        if (!list(group))
            return false;
        for (Spinner* spinner : list(group)->findChildren<Spinner*>())
            if (spinner->isVisibleTo(list(group)))
                return false;
        return true;
    }
    QString freshLabel() const { return screen->tabBar()->tabText(0); }

    StandInServer& server() { return app.server(); }

    AppHarness app;
    kit::Router router{inboxRoutes(), QStringLiteral("/orders")};
    std::unique_ptr<ProviderOrdersScreen> screen;
};

} // namespace zuvo::test
