// A tab of the order inbox with 500 new orders, in the application's theme and font: building
// the tab once, a reload that brings the same orders, a reload with one changed order, and what
// the 500 running reply deadlines cost the UI thread every second. Each reload figure is the
// median of 9 runs from handing the view its new value to the end of the layout and repaint.
//
//   inbox_tiles_bench

#include "bench/bench_support.h"
#include "core/src/json/json.h"
#include "core/src/models/order.h"
#include "kit/platform/color_scheme.h"
#include "kit/state/async_value.h"
#include "lab/main/app_look.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/provider_orders/order_tile.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

using zuvo::Json;
using zuvo::Order;

namespace {

using bench::median;
using bench::stamp;

constexpr int kOrders = 500;
constexpr int kRuns = 9;

// A new order as the inbox receives it; changed gives it another note.
Json order(int i, const QDateTime& now, bool changed = false) {
    const int id = 70'000 + i;
    const char* tests[] = {"صورة دم كاملة CBC", "سكر صائم", "وظائف كبد", "وظائف كلى", "TSH"};
    Json items = Json::array();
    for (int k = 0; k < 1 + i % 5; ++k)
        items.push_back({{"id", id * 10 + k}, {"name", tests[k]}, {"quantity", 1 + k % 2}});
    return Json{
        {"id", id},
        {"code", "LAB-" + std::to_string(id)},
        {"type", "lab"},
        {"status", "pending"},
        {"fulfilment", i % 2 ? "home_visit" : "branch_visit"},
        {"created_at", stamp(now.addSecs(-60 * i))},
        {"notes", changed ? "المريض يطلب الاتصال قبل الزيارة" : "المريض صائم منذ ١٢ ساعة"},
        {"scheduled_for", stamp(now.addSecs(3600 * (1 + i % 48)))},
        {"respond_by", stamp(now.addSecs(1800 + 7 * i))},
        {"items", items},
        {"patient",
         {{"id", 9000 + i}, {"name", "منى أحمد"}, {"gender", "female"}, {"age", 20 + i % 50}}},
    };
}

QList<Order> orders(const QDateTime& now, int changed = -1) {
    QList<Order> list;
    for (int i = 0; i < kOrders; ++i)
        list.append(Order::fromJson(order(i, now, i == changed)));
    return list;
}

void wait(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

double ms(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

// Runs what the new value set off: the layout requests, the queued shows, the repaint.
void settle(QWidget* window) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    window->repaint();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zuvo::lab::prepareApplication(app, bench::dataDir());
    zuvo::lab::applyTheme(app, kit::ColorScheme::Light);
    const QDateTime now = QDateTime::currentDateTime();

    // The tab as the inbox builds it: the data view, and in it the list of cards.
    QWidget window;
    window.resize(1366, 820);
    auto* outer = new QVBoxLayout(&window);
    outer->setContentsMargins(0, 0, 0, 0);
    using View = zuvo::AsyncView<QList<Order>>;
    QPointer<QWidget> home;
    auto* view = new View(
        [&home](const QList<Order>& list) -> QWidget* {
            return new zuvo::OrderTileList(list, nullptr, home);
        },
        {}, &window);
    home = view;
    view->setUpdater([](QWidget* shown, const QList<Order>& list) {
        auto* tiles = qobject_cast<zuvo::OrderTileList*>(shown);
        if (tiles)
            tiles->setOrders(list);
        return tiles != nullptr;
    });
    outer->addWidget(view);
    window.show();
    settle(&window);

    std::vector<double> builds;
    for (int run = 0; run < 3; ++run) {
        const QList<Order> list = orders(now.addSecs(run));
        view->setValue(kit::AsyncValue<QList<Order>>::loading());
        settle(&window);
        QElapsedTimer clock;
        clock.start();
        view->setValue(kit::AsyncValue<QList<Order>>::data(list));
        settle(&window);
        builds.push_back(ms(clock));
        // The tiles the view just replaced go once control is back in the event loop.
        wait(50);
    }

    std::vector<double> same, oneChanged;
    for (int run = 0; run < kRuns; ++run) {
        const QList<Order> again = orders(now.addSecs(2));
        const QList<Order> changed = orders(now.addSecs(2), 100 + run);
        const QList<Order> restored = orders(now.addSecs(2));
        view->setValue(view->value().refreshing());
        QElapsedTimer clock;
        clock.start();
        view->setValue(kit::AsyncValue<QList<Order>>::data(again));
        settle(&window);
        same.push_back(ms(clock));

        view->setValue(view->value().refreshing());
        clock.start();
        view->setValue(kit::AsyncValue<QList<Order>>::data(changed));
        settle(&window);
        oneChanged.push_back(ms(clock));

        view->setValue(kit::AsyncValue<QList<Order>>::data(restored));
        settle(&window);
        wait(20);
    }

    // The countdowns, each on its own one-second timer: the longest stall and the time busy.
    QElapsedTimer probeClock;
    probeClock.start();
    qint64 last = 0;
    double longest = 0;
    double busy = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
        const qint64 t = probeClock.nsecsElapsed();
        const double gap = double(t - last) / 1e6;
        longest = std::max(longest, gap);
        if (gap > 2)
            busy += gap - 1;
        last = t;
    });
    const int seconds = 5;
    last = probeClock.nsecsElapsed();
    // The UI thread's own CPU time leaves out the waits for a CPU of a loaded machine.
    const auto threadCpuMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    };
    const double cpuBefore = threadCpuMs();
    wait(seconds * 1000);
    const double cpuPerSecond = (threadCpuMs() - cpuBefore) / seconds;
    last = probeClock.nsecsElapsed();
    probe.start();
    wait(seconds * 1000);
    probe.stop();

    std::printf("%d tiles of new orders, each with a running reply deadline\n", kOrders);
    bench::report("build the tab", builds);
    bench::expectWorstAtMost("reload, same orders", same, 16);
    bench::expectWorstAtMost("reload, one order changed", oneChanged, 16);
    std::printf("countdowns over %d s: UI thread CPU %.1f ms per second; with a 1 ms probe "
                "timer: busy %.1f ms per second\n",
                seconds, cpuPerSecond, busy / seconds);
    bench::expectAtMost("countdowns: longest stall of the 1 ms probe", longest, 16);
    return bench::exitCode();
}
