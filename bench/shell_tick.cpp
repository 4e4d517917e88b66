// The shell's tick with 500 new orders and the inbox open on them, in the whole application
// signed in (its theme, router, shell and real pages): how long the UI thread is blocked at a
// time. The stand-in server answers from a thread of its own, so that only the client's work
// counts. A 1 ms probe timer on the UI thread records the gaps between its firings; the longest
// gap while the ticks run is the longest stall. The same probe over an idle stretch gives the
// noise floor. Beside it, every event the UI thread handles is timed, in wall time and in the
// thread's own CPU time: on a loaded machine the probe's gaps also hold the waits for a CPU,
// which the CPU time leaves out. The answers go plain, plain, with 10 orders changed, and again,
// so that both reloads with nothing new and reloads with some changed orders are timed.
// Target: no UI-thread event over 16 ms of CPU in any tick, either kind.
//
//   shell_tick_bench [ticks]    (default 30 ticks, one every 400 ms)

#include "bench/bench_app.h"
#include "core/src/models/order.h"
#include "core/src/models/paged.h"
#include "core/src/providers_orders.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/router.h"
#include "lab/data/orders_context.h"
#include "lab/main/app_look.h"
#include "lab/main/zuvo_lab_app.h"
#include "lab/router/router_provider.h"
#include "ui/src/provider_orders/order_inbox_screen.h"
#include "ui/src/shell/staff_shell.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QTabBar>

#include <cstdio>

namespace {

using namespace bench;

constexpr int kOrders = 500;
constexpr std::chrono::milliseconds kPeriod{400};

// Records the gaps between firings of a 1 ms timer.
class StallProbe : public QObject {
public:
    StallProbe() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const qint64 now = clock_.nsecsElapsed();
            const double gap = double(now - last_) / 1e6;
            gaps_.push_back(gap);
            windowMax_ = std::max(windowMax_, gap);
            last_ = now;
        });
    }
    void start() {
        gaps_.clear();
        windows_.clear();
        windowMax_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // Closes one window (the stretch since the previous mark) and keeps its longest gap.
    void mark() {
        windows_.push_back(windowMax_);
        windowMax_ = 0;
    }
    const std::vector<double>& windows() const { return windows_; }
    std::vector<double> stop() {
        timer_.stop();
        return gaps_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    std::vector<double> gaps_;
    std::vector<double> windows_;
    double windowMax_ = 0;
};

// Where one reload's time goes, measured alone: the parse of the answer and the reading into
// records (both on Qt's thread pool since the answer is read there), then on the UI thread the
// reply-deadline filter, the comparison of the new list with an equal one read before (what a
// view that rebuilds only on different data does on every tick) and freeing the list replaced.
void printBreakdown(const QByteArray& body) {
    const auto readPage = [&body] {
        std::optional<Json> parsed = zuvo::parseJson(body);
        return zuvo::Paged<zuvo::Order>::fromJson(std::move(*parsed), zuvo::Order::fromJson).items;
    };
    const QList<zuvo::Order> before = readPage();
    QElapsedTimer clock;
    std::vector<double> parse, read, filter, compare, release;
    for (int i = 0; i < 9; ++i) {
        clock.start();
        std::optional<Json> parsed = zuvo::parseJson(body);
        parse.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.start();
        auto page = zuvo::Paged<zuvo::Order>::fromJson(std::move(*parsed), zuvo::Order::fromJson);
        read.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.start();
        QList<zuvo::Order> kept =
            zuvo::withinReplyDeadline(std::move(page.items), QDateTime::currentDateTime());
        filter.push_back(double(clock.nsecsElapsed()) / 1e6);
        clock.start();
        const bool same = kept == before;
        compare.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!same)
            std::fprintf(stderr, "the pages differ\n");
        clock.start();
        kept = {};
        release.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::printf("one reload alone (ms, median of 9, %lld KiB): in the pool parse %.1f, read %.1f; "
                "on the UI thread deadline filter %.1f, compare with the last list %.1f, free "
                "the replaced list %.1f\n",
                static_cast<long long>(body.size() / 1024), percentile(parse, 0.5),
                percentile(read, 0.5), percentile(filter, 0.5), percentile(compare, 0.5),
                percentile(release, 0.5));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    zuvo::lab::prepareApplication(app, dataDir());

    ServerThread server;
    const Answer orders = orderPage(kOrders);
    const Answer someChanged =
        orderPage(kOrders, 70'000, "pending", {3, 50, 51, 120, 199, 250, 333, 400, 450, 499});
    server.on(QStringLiteral("GET"), QStringLiteral("/me"), me());
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/12/orders"), orders);
    auto container = signedInContainer(
        server.baseUrl(),
        {zuvo::lab::shellTickPeriodProvider.overrideWithValue(std::chrono::milliseconds(kPeriod))});
    auto* root = new zuvo::lab::ZuvoLabApp(
        *container, std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light));
    root->resize(1366, 820);
    root->show();
    if (!signIn(*container, std::chrono::seconds(10)))
        return 1;
    // The inbox open on its new orders, as a user leaves it.
    container->read(zuvo::lab::routerProvider)->go(QStringLiteral("/orders"));
    zuvo::StaffShell* shell = nullptr;
    if (!runUntil(
            [&] {
                shell = root->findChild<zuvo::StaffShell*>();
                auto* inbox = root->findChild<zuvo::ProviderOrdersScreen*>();
                return shell && shell->values().badgeCount == kOrders && inbox &&
                       inbox->isVisible() && inbox->tabBar()->tabText(0).contains(u'(');
            },
            std::chrono::seconds(20))) {
        std::fprintf(stderr, "the inbox did not show its orders\n");
        return 1;
    }
    runFor(std::chrono::milliseconds(500));

    StallProbe probe;
    // Idle: the same probe with the shell's timer stopped.
    auto* tickTimer = shell->findChild<QTimer*>(QStringLiteral("tickTimer"));
    tickTimer->stop();
    probe.start();
    app.take();
    runFor(std::chrono::seconds(2));
    const std::vector<double> idle = probe.stop();
    const TimedApplication::Longest idleEvent = app.take();

    // The ticks, each with its reload of 500 orders; every third also reads the session.
    std::vector<double> tickEventWall, tickEventCpu, sameCpu, changedCpu;
    TimedApplication::Longest longestEvent;
    // Answer k is the one with changed orders when k % 3 == 2; a tick brings changes when its
    // answer differs from the one before.
    const auto changedAnswer = [](int k) { return k % 3 == 2; };
    int upcoming = 0;           // the answer the server gives next
    bool servedChanged = false; // whether the tick that runs now brings changes
    std::vector<double> loadTimes;
    QElapsedTimer sinceTick;
    const zuvo::OrdersKey key{zuvo::OrderGroup::fresh,
                              container->read(zuvo::lab::ordersContextProvider).orders};
    const kit::Subscription settled =
        container->listen(zuvo::providerOrdersProvider(key), nullptr,
                          [&](const kit::AsyncValue<QList<zuvo::Order>>& value) {
                              if (!value.isLoading() && sinceTick.isValid()) {
                                  loadTimes.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
                                  ++upcoming;
                                  server.get(QStringLiteral("/provider/12/orders"),
                                             changedAnswer(upcoming) ? someChanged : orders);
                              }
                          });
    const auto closeTick = [&] {
        TimedApplication::Longest event = app.take();
        tickEventWall.push_back(event.wall);
        tickEventCpu.push_back(event.cpu);
        if (tickEventCpu.size() > 1)
            (servedChanged ? changedCpu : sameCpu).push_back(event.cpu);
        if (tickEventCpu.size() > 1 && event.cpu > longestEvent.cpu)
            longestEvent = std::move(event);
    };
    QObject::connect(shell, &zuvo::StaffShell::ticked, shell, [&](int) {
        probe.mark();
        closeTick();
        servedChanged = changedAnswer(upcoming) != changedAnswer(upcoming - 1);
        sinceTick.start();
    });
    probe.start();
    tickTimer->start();
    (void)runUntil([&] { return shell->tick() >= ticks && loadTimes.size() >= std::size_t(ticks); },
                   kPeriod * (ticks + 5));
    tickTimer->stop();
    runFor(kPeriod);
    const std::vector<double> busy = probe.stop();
    closeTick();
    tickEventWall.erase(tickEventWall.begin()); // the stretch before the first tick
    tickEventCpu.erase(tickEventCpu.begin());

    std::printf(
        "%d new orders, inbox open, %d ticks every %lld ms (every third with the session)\n",
        kOrders, shell->tick(), static_cast<long long>(kPeriod.count()));
    std::printf("reload, tick to settled value (ms): median %.1f, max %.1f\n",
                percentile(loadTimes, 0.5), percentile(loadTimes, 1.0));
    std::printf("UI thread gaps (ms)    longest   p99.9   p99\n");
    std::printf("idle                  %8.1f %7.1f %5.1f\n", percentile(idle, 1.0),
                percentile(idle, 0.999), percentile(idle, 0.99));
    std::printf("ticking               %8.1f %7.1f %5.1f\n", percentile(busy, 1.0),
                percentile(busy, 0.999), percentile(busy, 0.99));
    std::vector<double> perTick = probe.windows();
    if (!perTick.empty())
        perTick.erase(perTick.begin()); // the stretch before the first tick
    std::printf("longest gap per tick (ms): median %.1f, min %.1f\n", percentile(perTick, 0.5),
                percentile(perTick, 0.0));
    std::printf("longest event on the UI thread (ms)   wall     CPU\n");
    std::printf("idle                              %8.1f %7.1f\n", idleEvent.wall, idleEvent.cpu);
    std::printf("ticking, longest                  %8.1f %7.1f\n", percentile(tickEventWall, 1.0),
                percentile(tickEventCpu, 1.0));
    std::printf("ticking, median of each tick's    %8.1f %7.1f\n", percentile(tickEventWall, 0.5),
                percentile(tickEventCpu, 0.5));
    std::printf("longest in CPU time: %s\n", longestEvent.what.c_str());
    std::printf("longest stall %s the 16 ms frame (CPU time of one event: %s)\n",
                percentile(busy, 1.0) <= 16.0 ? "within" : "BEYOND",
                percentile(tickEventCpu, 1.0) <= 16.0 ? "within" : "BEYOND");
    printBreakdown(orders.body);
    expectWorstAtMost("tick with nothing new: longest UI-thread event, CPU", sameCpu, 16);
    expectWorstAtMost("tick with 10 orders changed: longest UI-thread event, CPU", changedCpu, 16);

    delete root;
    container.reset();
    return exitCode();
}
