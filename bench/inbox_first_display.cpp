// The first display of the inbox's "new" tab with 8, 50, 500, 2,000 and 20,000 orders, in the
// application's theme and font, the answers coming over HTTP from the stand-in server on a thread
// of its own. Per opening: from the answer's first byte (and from the screen's creation, its
// request) to the end of the first frame that paints the orders, the parse and every UI-thread
// event between included, and the longest UI-thread event (CPU time) in that stretch. Each run
// opens the inbox once per size, in turn, starting at another size every run; a screen's teardown
// passes before the next one opens, outside the clock. At 20,000 orders also: a reload with 20
// orders changed and one with nothing new (the longest UI-thread event of each, and whether only
// the changed rows changed), leaving the
// screen (the longest UI-thread event while it and its list go), and the bytes the process holds
// per order against the order's bytes on the wire.
// Targets: answer to paint under 100 ms at 2,000 orders (every run); at 20,000 no UI-thread event
// over 16 ms of CPU from the answer to the paint, on the reload and on leaving, and at most twice
// the wire's bytes held per order.
//
//   inbox_first_display_bench [runs] [--shot=file.png]    (default 7; the shot: the 50-order tab)

#include "bench/bench_app.h"
#include "core/src/providers_orders.h"
#include "core/src/repositories/provider_order_repository.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/router.h"
#include "lab/main/app_look.h"
#include "ui/src/common/async_view.h"
#include "ui/src/provider_orders/order_inbox_screen.h"
#include "ui/src/provider_orders/order_tile.h"

#include <QtCore/QPointer>

#include <QtWidgets/QWidget>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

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

// The longest UI-thread events of a stretch measured at 20,000 orders: their CPU time, and what
// the longest of all was (the receiver's class and the event type).
struct Longest {
    std::vector<double> cpu;
    double worst = -1;
    std::string what;

    void add(const TimedApplication::Longest& event) {
        cpu.push_back(event.cpu);
        if (event.cpu > worst) {
            worst = event.cpu;
            what = event.what;
        }
    }
    void addMissing() { cpu.push_back(std::numeric_limits<double>::infinity()); }
};

// Adds the longest UI-thread event until done() holds and the loop has run a while more; an
// infinite one (a miss) when done() never holds.
void longestUntil(TimedApplication& app, const std::function<bool()>& done, Longest& into) {
    if (!runUntil(done, std::chrono::seconds(120), everyPass)) {
        std::fprintf(stderr, "the reload did not end\n");
        into.addMissing();
        return;
    }
    runFor(std::chrono::milliseconds(100));
    into.add(app.take());
}

void expectShortEvents(const char* what, const Longest& longest) {
    expectWorstAtMost(what, longest.cpu, 16);
    if (!longest.what.empty())
        std::printf("  the longest: %s, %.2f ms\n", longest.what.c_str(), longest.worst);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int runs = runsArgument(argc, argv, 7);
    const QString shotFile = shotArgument(argc, argv);
    lightApplication(app);

    constexpr int kLong = 20000;
    const std::vector<int> sizes{8, 50, 500, 2000, kLong};
    ServerThread server;
    // One laboratory per size: laboratory n has n new orders.
    std::map<int, Answer> pages;
    for (const int n : sizes) {
        pages.emplace(n, orderPage(n));
        server.on(QStringLiteral("GET"), QStringLiteral("/provider/%1/orders").arg(n), pages.at(n));
    }
    std::vector<int> changed;
    for (int i = 0; i < 20; ++i)
        changed.push_back(1 + i * 997 % (kLong - 1));
    const Answer changedPage = orderPage(kLong, 70'000, "pending", changed);
    const double wirePerOrder = double(pages.at(kLong).body.size()) / kLong;
    const auto container = signedInContainer(server.baseUrl());
    kit::Router router(blankRoutes({u"/orders", u"/orders/:id"}), QStringLiteral("/orders"));

    std::map<int, std::vector<double>> fromAnswer, fromRequest, openCpu;
    Longest longOpen, reloadCpu, sameCpu, leaveCpu;
    std::vector<double> heldPerOrder, reloadOnlyChanged, sameChanged;
    for (int run = -1; run < runs; ++run) { // run -1 warms up
        // Each run starts at another size, so that none always opens first or after the same one.
        for (std::size_t k = 0; k < sizes.size(); ++k) {
            const int n = sizes[(k + std::size_t(run + 1)) % sizes.size()];
            server.on(QStringLiteral("GET"), QStringLiteral("/provider/%1/orders").arg(n),
                      pages.at(n));
            zuvo::OrdersContext context;
            context.type = zuvo::FacilityType::lab;
            context.orders = std::make_shared<zuvo::ProviderOrderRepository>(
                container->read(zuvo::apiClientProvider), n);
            const zuvo::OrdersKey key{zuvo::OrderGroup::fresh, context.orders};
            auto window = std::make_unique<QWidget>();
            window->resize(1366, 820);
            AnswerToFrame seen;
            seen.shows = [](QWidget* w) { return showsOrders(w); };
            double painted = -1;
            double arrived = -1; // the first byte of the answer
            const auto watchFrame = firstFrame(arrived, painted, showsOrders);
            app.watch = [&, watchFrame](const TimedApplication::Handled& event) mutable {
                seen.see(event);
                if (seen.firstReply >= 0 && arrived < 0)
                    arrived = seen.firstReply;
                watchFrame(event);
            };
            const double heldBefore = heldBytes();
            kit::PageContext page;
            page.router = &router;
            page.location = page.path = QStringLiteral("/orders");
            app.take();
            const double created = clockMs(CLOCK_MONOTONIC);
            auto* screen = new zuvo::ProviderOrdersScreen(*container, context, page, window.get());
            fill(*window, screen);
            window->show();
            if (!runUntil([&] { return painted >= 0; }, std::chrono::seconds(120), everyPass)) {
                std::fprintf(stderr, "the tab of %d orders did not show\n", n);
                return 1;
            }
            const TimedApplication::Longest opening = app.take();
            const double openLongest = opening.cpu;
            app.watch = {};
            if (n == 50 && run == 0 && !shotFile.isEmpty())
                window->grab().save(shotFile);
            if (run >= 0) {
                fromAnswer[n].push_back(painted - arrived);
                fromRequest[n].push_back(painted - created);
                openCpu[n].push_back(openLongest);
                if (n == kLong)
                    longOpen.add(opening);
            }
            if (n == kLong && run >= 0) {
                // The first paint may show the list's first rows; the whole list replaces them.
                const auto whole = [&] {
                    auto* list = screen->findChild<zuvo::OrderTileList*>();
                    return list && list->records()->rowCount() == kLong;
                };
                if (!runUntil(whole, std::chrono::seconds(120))) {
                    std::fprintf(stderr, "the whole list of %d orders did not show\n", n);
                    return 1;
                }
                runFor(std::chrono::milliseconds(300));
                heldPerOrder.push_back((heldBytes() - heldBefore) / kLong);
                // A reload that brings 20 changed orders.
                const QPointer<zuvo::OrderTileList> tiles =
                    screen->findChild<zuvo::OrderTileList*>();
                int changedRows = 0;
                const auto counting =
                    tiles ? QObject::connect(tiles->records(), &QAbstractItemModel::dataChanged,
                                             [&](const QModelIndex& a, const QModelIndex& b) {
                                                 changedRows += b.row() - a.row() + 1;
                                             })
                          : QMetaObject::Connection();
                server.on(QStringLiteral("GET"), QStringLiteral("/provider/%1/orders").arg(n),
                          changedPage);
                bool reloaded = false;
                const kit::Subscription settledValue =
                    container->listen(zuvo::providerOrdersProvider(key), nullptr,
                                      [&](const kit::AsyncValue<QList<zuvo::Order>>& value) {
                                          reloaded =
                                              reloaded || (!value.isLoading() && value.hasValue());
                                      });
                app.take();
                zuvo::refreshProviderOrders(*container);
                auto* view = screen->findChild<zuvo::detail::AsyncViewBase*>();
                const auto settledList = [&] {
                    return reloaded && tiles && !tiles->records()->isComparing() && view &&
                           !view->isComparing();
                };
                longestUntil(app, settledList, reloadCpu);
                reloadOnlyChanged.push_back(std::isinf(reloadCpu.cpu.back())
                                                ? std::numeric_limits<double>::infinity()
                                                : changedRows);
                // The same answer again: nothing new.
                reloaded = false;
                changedRows = 0;
                app.take();
                zuvo::refreshProviderOrders(*container);
                longestUntil(app, settledList, sameCpu);
                sameChanged.push_back(std::isinf(sameCpu.cpu.back())
                                          ? std::numeric_limits<double>::infinity()
                                          : changedRows);
                QObject::disconnect(counting);
            }
            // Leaving: the screen, its list and the orders go.
            runFor(std::chrono::milliseconds(50));
            app.take();
            delete screen;
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            runFor(std::chrono::milliseconds(400));
            const TimedApplication::Longest leaving = app.take();
            if (n == kLong && run >= 0)
                leaveCpu.add(leaving);
        }
    }

    std::printf("the new tab, %d runs at each size\n", runs);
    for (const int n : sizes) {
        const std::string at = " (" + std::to_string(n) + " orders)";
        report(("first frame after the request" + at).c_str(), fromRequest[n]);
        if (n == 2000)
            expectWorstAtMost(("answer's first byte to the first paint of its rows" + at).c_str(),
                              fromAnswer[n], 100);
        else
            report(("answer's first byte to the first paint of its rows" + at).c_str(),
                   fromAnswer[n]);
        if (n == kLong)
            expectShortEvents(("longest UI-thread event, answer to paint, CPU" + at).c_str(),
                              longOpen);
        else
            report(("longest UI-thread event, answer to paint, CPU" + at).c_str(), openCpu[n]);
    }
    expectShortEvents("reload with 20 orders changed of 20,000: longest UI-thread event, CPU",
                      reloadCpu);
    expectWorstAtMost("reload with 20 orders changed of 20,000: rows reported changed",
                      reloadOnlyChanged, 20, "rows");
    expectShortEvents("reload with nothing new of 20,000: longest UI-thread event, CPU", sameCpu);
    expectWorstAtMost("reload with nothing new of 20,000: rows reported changed", sameChanged, 0,
                      "rows");
    expectShortEvents("leaving 20,000 orders: longest UI-thread event, CPU", leaveCpu);
    std::printf("bytes on the wire per order: %.0f\n", wirePerOrder);
    if (heldPerOrder.empty() || median(heldPerOrder) <= 0) {
        // A sanitizer's allocator reports nothing to mallinfo2.
        std::printf("bytes held per order: not measurable with this allocator: MISSED\n");
        ++missedTargets();
    } else {
        std::vector<double> ratios;
        for (const double held : heldPerOrder)
            ratios.push_back(held / wirePerOrder);
        expectWorstAtMost("bytes held per order of 20,000, to its bytes on the wire", ratios, 2,
                          "x");
    }
    return exitCode();
}
