// The first display of the inbox's "new" tab with 8, 50, 500 and 2,000 orders, in the
// application's theme and font, the answers coming over HTTP from the stand-in server on a thread
// of its own: from the moment the tab's list holds the answer's orders to the end of the first
// frame that paints them. Each run opens the inbox once per size, in turn, so the ratios to the
// 8-order tab come from the same stretch of time; each run starts at another size.
//
//   inbox_first_display_bench [runs] [--shot=file.png]    (default 11; the shot: the 50-order tab)

#include "bench/bench_app.h"
#include "core/src/repositories/provider_order_repository.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/router.h"
#include "lab/main/app_look.h"
#include "ui/src/common/async_view.h"
#include "ui/src/provider_orders/order_data.h"
#include "ui/src/provider_orders/order_inbox_screen.h"
#include "ui/src/provider_orders/order_tile.h"

#include <QtWidgets/QWidget>

#include <cstdio>
#include <map>

namespace {

using namespace bench;

// Whether a widget is a part of a tab's list other than the spinner and the frames around it.
bool showsOrders(QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || qobject_cast<zuvo::Spinner*>(widget) ||
        qobject_cast<zuvo::orders_screen::OrdersList*>(widget) ||
        qobject_cast<zuvo::detail::AsyncViewBase*>(widget))
        return false;
    for (QObject* up = widget->parent(); up; up = up->parent())
        if (qobject_cast<zuvo::orders_screen::OrdersList*>(up))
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

    const std::vector<int> sizes{8, 50, 500, 2000};
    ServerThread server;
    // One laboratory per size: laboratory n has n new orders.
    for (const int n : sizes)
        server.on(QStringLiteral("GET"), QStringLiteral("/provider/%1/orders").arg(n),
                  orderPage(n));
    const auto container = signedInContainer(server.baseUrl());
    kit::Router router(blankRoutes({u"/orders", u"/orders/:id"}), QStringLiteral("/orders"));

    std::map<int, std::vector<double>> times;
    std::map<int, std::vector<double>> ratios;
    bool early = false;
    for (int run = -1; run < runs; ++run) { // run -1 warms up
        std::map<int, double> thisRun;
        // Each run starts at another size, so that none always opens first.
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const int n = sizes[(k + std::size_t(run + 1)) % sizes.size()];
            zuvo::OrdersContext context;
            context.type = zuvo::FacilityType::lab;
            context.orders = std::make_shared<zuvo::ProviderOrderRepository>(
                container->read(zuvo::apiClientProvider), n);
            QWidget window;
            window.resize(1366, 820);
            double arrived = -1;
            double painted = -1;
            zuvo::ProviderOrdersScreen* screen = nullptr;
            // Listens before the screen does, so the stamp comes before the list is made.
            const kit::Subscription answer =
                container->listen(zuvo::providerOrdersProvider(
                                      zuvo::OrdersKey{zuvo::OrderGroup::fresh, context.orders}),
                                  nullptr, [&](const kit::AsyncValue<QList<zuvo::Order>>& value) {
                                      if (arrived < 0 && value.hasValue() && !value.isLoading()) {
                                          arrived = clockMs(CLOCK_MONOTONIC);
                                          if (screen && screen->findChild<zuvo::OrderTileList*>())
                                              early = true;
                                      }
                                  });
            app.watch = firstFrame(arrived, painted, showsOrders);
            kit::PageContext page;
            page.router = &router;
            page.location = page.path = QStringLiteral("/orders");
            screen = new zuvo::ProviderOrdersScreen(*container, context, page, &window);
            fill(window, screen);
            window.show();
            if (!runUntil([&] { return painted >= 0; }, std::chrono::seconds(20))) {
                std::fprintf(stderr, "the tab of %d orders did not show\n", n);
                return 1;
            }
            app.watch = {};
            thisRun[n] = painted - arrived;
            if (n == 50 && run == 0 && !shotFile.isEmpty())
                window.grab().save(shotFile);
            delete screen;
            // The replaced widgets and the dropped list go once control is back in the loop.
            runFor(std::chrono::milliseconds(60));
        }
        if (run < 0)
            continue;
        for (const int n : sizes) {
            times[n].push_back(thisRun[n]);
            ratios[n].push_back(thisRun[n] / thisRun[8]);
        }
    }
    if (early)
        std::fprintf(stderr, "warning: the list was made before the answer was stamped\n");

    std::printf("first display of the new tab, answer to painted frame, %d runs (ms)\n", runs);
    std::printf("orders      min   median      max   ratio to 8: min median  max\n");
    bool met = true;
    for (const int n : sizes) {
        const std::vector<double>& t = times[n];
        const std::vector<double>& r = ratios[n];
        std::printf("%6d %8.1f %8.1f %8.1f              %5.2f %5.2f %5.2f\n", n, percentile(t, 0),
                    median(t), percentile(t, 1), percentile(r, 0), median(r), percentile(r, 1));
        if (n >= 500)
            met = met && median(r) <= 1.3 && median(t) < 100;
    }
    std::printf("500 and 2,000 within 1.3x of 8 and under 100 ms (medians): %s\n",
                met ? "met" : "NOT met");
    return 0;
}
