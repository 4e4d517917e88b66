// Today's summary with 50 new and 200 in-hand orders, in the application's theme and font, the
// answers coming over HTTP from the stand-in server on a thread of its own:
// - first display: from the moment the last of the three answers (figures, new, in hand) is in
//   its provider to the end of the first frame that paints the order tiles;
// - a tick's reload with nothing changed: the longest UI-thread event (wall and CPU) from the
//   reload's start until both lists and the figures are in again, and whether the tiles stayed.
//
//   today_summary_bench [runs] [--shot=file.png]    (default 11)

#include "bench/bench_app.h"
#include "core/src/providers_orders.h"
#include "core/src/repositories/provider_order_repository.h"
#include "core/src/repositories/provider_repository.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/router.h"
#include "lab/main/app_look.h"
#include "ui/src/provider_orders/order_tile.h"
#include "ui/src/provider_orders/today_screen.h"

#include <QtWidgets/QWidget>

#include <cstdio>

namespace {

using namespace bench;
using zuvo::OrderGroup;

QString route(OrderGroup group) {
    return QStringLiteral("/provider/12/orders?status=") + group.statuses().join(u',') +
           QStringLiteral("&page=1");
}

// n orders in hand, each scheduled within two days around now.
Answer activePage(int n) {
    const QDateTime now = QDateTime::currentDateTime();
    Json data = Json::array();
    for (int i = 0; i < n; ++i) {
        Json o = newOrder(1000 + i, now);
        o["status"] = i % 2 ? "accepted" : "preparing";
        o["scheduled_for"] = stamp(now.addSecs(900 * (i % 96) - 86'400));
        o.erase("respond_by");
        data.push_back(o);
    }
    return Answer::json(
        Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", n}}}});
}

bool insideTiles(QObject* object) {
    for (QObject* up = object; up; up = up->parent())
        if (qobject_cast<zuvo::OrderTileList*>(up))
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int runs = runsArgument(argc, argv, 11);
    const QString shotFile = shotArgument(argc, argv);
    lightApplication(app);

    ServerThread server;
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/12/dashboard"),
              Answer::json(Json{{"data",
                                 {{"orders_pending", 50},
                                  {"orders_in_progress", 200},
                                  {"orders_completed_today", 1},
                                  {"revenue_today", "12500.50"},
                                  {"commission_unsettled", 830}}}}));
    server.on(QStringLiteral("GET"), route(OrderGroup::fresh), orderPage(50));
    server.on(QStringLiteral("GET"), route(OrderGroup::active), activePage(200));
    const auto container = signedInContainer(server.baseUrl());
    kit::Router router(blankRoutes({u"/", u"/orders/:id"}), QStringLiteral("/"));

    std::vector<double> first, stallWall, stallCpu;
    int kept = 0, reloads = 0;
    for (int run = -1; run < runs; ++run) { // run -1 warms up
        const auto api = container->read(zuvo::apiClientProvider);
        zuvo::OrdersContext context;
        context.type = zuvo::FacilityType::lab;
        context.orders = std::make_shared<zuvo::ProviderOrderRepository>(api, 12);
        context.provider = std::make_shared<zuvo::ProviderRepository>(api, 12);
        const auto fresh =
            zuvo::providerOrdersProvider(zuvo::OrdersKey{OrderGroup::fresh, context.orders});
        const auto active =
            zuvo::providerOrdersProvider(zuvo::OrdersKey{OrderGroup::active, context.orders});
        const auto figures = zuvo::providerDashboardProvider(context.provider);
        auto settled = [&] {
            const auto f = container->read(fresh);
            const auto a = container->read(active);
            const auto d = container->read(figures);
            return f.hasValue() && !f.isLoading() && a.hasValue() && !a.isLoading() &&
                   d.hasValue() && !d.isLoading();
        };
        double arrived = -1, painted = -1;
        app.watch = firstFrame(arrived, painted, insideTiles);
        QWidget window;
        window.resize(1366, 820);
        kit::PageContext page;
        page.router = &router;
        page.location = page.path = QStringLiteral("/");
        // The clock starts with the screen, which asks for its data as it is made.
        arrived = clockMs(CLOCK_MONOTONIC);
        auto* screen = new zuvo::ProviderTodayScreen(
            *container, context, QStringLiteral("معمل الشفاء"), true, {}, page, &window);
        fill(window, screen);
        window.show();
        if (!runUntil([&] { return painted >= 0; }, std::chrono::seconds(20))) {
            std::fprintf(stderr, "the summary did not show\n");
            return 1;
        }
        app.watch = {};
        if (run == 0 && !shotFile.isEmpty())
            window.grab().save(shotFile);
        runFor(std::chrono::milliseconds(200));

        // The tick's reload, nothing changed.
        const QList<zuvo::OrderTileList*> before = screen->findChildren<zuvo::OrderTileList*>();
        (void)app.take();
        zuvo::refreshProviderOrders(*container);
        if (!runUntil(
                [&] {
                    const auto a = container->read(active);
                    return settled() && !a.isRefreshing();
                },
                std::chrono::seconds(20))) {
            std::fprintf(stderr, "the reload did not end\n");
            return 1;
        }
        runFor(std::chrono::milliseconds(50));
        const TimedApplication::Longest longest = app.take();
        const bool same = screen->findChildren<zuvo::OrderTileList*>() == before;
        if (run >= 0) {
            first.push_back(painted - arrived);
            stallWall.push_back(longest.wall);
            stallCpu.push_back(longest.cpu);
            ++reloads;
            kept += same ? 1 : 0;
        }
        delete screen;
        runFor(std::chrono::milliseconds(60));
    }
    std::printf("today's summary, 50 new + 200 in hand, %d runs (ms)   min   median      max\n",
                runs);
    expectWorstAtMost("first frame after the request", first, 100);
    report("tick reload, longest UI event (wall)", stallWall);
    expectWorstAtMost("tick reload, longest UI event (CPU)", stallCpu, 16);
    std::printf("tiles kept on the reload: %d of %d\n", kept, reloads);
    return exitCode();
}
