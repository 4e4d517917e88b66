// The shell's tick with 500 new orders in the inbox: how long the UI thread is blocked at a
// time. The stand-in server answers from a thread of its own, so that only the client's work
// counts. A 1 ms probe timer on the UI thread records the gaps between its firings; the longest
// gap while the ticks run is the longest stall. The same probe over an idle stretch gives the
// noise floor. Beside it, every event the UI thread handles is timed, in wall time and in the
// thread's own CPU time: on a loaded machine the probe's gaps also hold the waits for a CPU,
// which the CPU time leaves out.
//
//   shell_tick_bench [ticks]    (default 30 ticks, one every 400 ms)

#include "bench/bench_support.h"
#include "core/src/api/api_client.h"
#include "core/src/api/token_storage.h"
#include "core/src/json/json.h"
#include "core/src/models/order.h"
#include "core/src/models/paged.h"
#include "core/src/providers.h"
#include "kit/platform/alert_sound.h"
#include "kit/platform/app_lifecycle.h"
#include "kit/platform/secure_storage_memory.h"
#include "kit/router/router.h"
#include "kit/state/provider_container.h"
#include "lab/data/orders_context.h"
#include "lab/features/shell/shell_screen.h"
#include "lab/session/session_provider.h"
#include "tests/support/stand_in_server.h"
#include "ui/src/common/fonts.h"
#include "ui/src/provider_orders/order_data.h"
#include "ui/src/shell/shell_facilities.h"
#include "ui/src/shell/staff_shell.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

using zuvo::Json;
using zuvo::test::Answer;
using zuvo::test::StandInServer;

namespace {

using bench::stamp;

constexpr int kOrders = 500;
constexpr std::chrono::milliseconds kPeriod{400};

// A new order as the inbox receives it: tests, request lines, attachments, patient and address.
Json order(int i, const QDateTime& now) {
    const int id = 70'000 + i;
    const char* tests[] = {"صورة دم كاملة CBC", "سكر صائم", "وظائف كبد", "وظائف كلى", "TSH"};
    Json items = Json::array();
    for (int k = 0; k < 3 + i % 3; ++k)
        items.push_back({{"id", id * 10 + k},
                         {"name", tests[k]},
                         {"quantity", 1},
                         {"unit_price", k % 2 ? Json("120.50") : Json(85)},
                         {"available", true},
                         {"line_total", 85.0 * (k + 1)}});
    Json requested = Json::array();
    for (int k = 0; k < 2 + i % 3; ++k)
        requested.push_back({{"name", tests[k]}, {"quantity", 1}});
    return Json{
        {"id", id},
        {"code", "LAB-" + std::to_string(id)},
        {"type", "lab"},
        {"status", "pending"},
        {"fulfilment", i % 2 ? "home_visit" : "pickup"},
        {"created_at", stamp(now.addSecs(-60 * i))},
        {"updated_at", stamp(now.addSecs(-30 * i))},
        {"notes", "المريض صائم منذ ١٢ ساعة"},
        {"address",
         {{"street", "شارع مصطفى النحاس"},
          {"building", 12 + i % 40},
          {"area", "مدينة نصر"},
          {"city", "القاهرة"},
          {"lat", 30.0561 + i * 1e-5},
          {"lng", 31.3301}}},
        {"contact_phone", "01012345678"},
        {"scheduled_for", stamp(now.addSecs(3600 * (i % 48)))},
        {"items_total", "455.50"},
        {"delivery_fee", 30},
        {"total", 485.5},
        {"respond_by", stamp(now.addSecs(86'400))},
        {"items", items},
        {"request_items", requested},
        {"attachments", Json::array({{{"id", id * 10}, {"kind", "file"}, {"mime", "image/jpeg"}}})},
        {"patient",
         {{"id", 9000 + i},
          {"name", "منى أحمد"},
          {"gender", "female"},
          {"birth_date", "1990-04-01"},
          {"allergies", Json::array({"بنسلين"})}}},
        {"paid_amount", "0"},
    };
}

Answer inbox() {
    const QDateTime now = QDateTime::currentDateTime();
    Json data = Json::array();
    for (int i = 0; i < kOrders; ++i)
        data.push_back(order(i, now));
    return Answer::json(Json{
        {"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", kOrders}}}});
}

Answer me() {
    Json membership = {{"provider_id", 12},
                       {"provider_name", "معمل الشفاء"},
                       {"provider_type", "lab"},
                       {"provider_status", "active"},
                       {"role", "owner"}};
    return Answer::json(
        Json{{"data", {{"id", 1}, {"email", "owner@lab.eg"}, {"memberships", {membership}}}}});
}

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

// Times each outermost event handled on the UI thread and keeps the longest since the last take.
class TimedApplication : public QApplication {
public:
    struct Longest {
        double wall = 0;
        double cpu = 0;
        std::string what; // the receiver's class and the event type of the longest in CPU time
    };

    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_ > 0 || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        ++depth_;
        // Taken before: handling the event may delete its receiver.
        const char* receiverClass = receiver->metaObject()->className();
        const int type = int(event->type());
        const double wall = wallMs();
        const double cpu = cpuMs();
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        longest_.wall = std::max(longest_.wall, wallMs() - wall);
        if (const double used = cpuMs() - cpu; used > longest_.cpu) {
            longest_.cpu = used;
            longest_.what = std::string(receiverClass) + " event " + std::to_string(type);
        }
        return handled;
    }
    Longest take() { return std::exchange(longest_, Longest{}); }

private:
    static double wallMs() { return clockMs(CLOCK_MONOTONIC); }
    static double cpuMs() { return clockMs(CLOCK_THREAD_CPUTIME_ID); }
    static double clockMs(clockid_t clock) {
        timespec now{};
        clock_gettime(clock, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }

    int depth_ = 0;
    Longest longest_;
};

// Runs the event loop as the application does until done() holds or the time is up. (The test
// library's waits sleep 10 ms between passes, which the probe would take for stalls.)
bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(5);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

void runFor(std::chrono::milliseconds time) {
    (void)runUntil([] { return false; }, time);
}

double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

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

kit::Route page(const char16_t* path) {
    return {QString::fromUtf16(path), [](const kit::PageContext&) { return new QWidget; }};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    const int ticks = argc > 1 ? std::max(3, std::atoi(argv[1])) : 30;
    zuvo::loadAppFonts(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));

    // The server lives in its own thread.
    QThread serverThread;
    serverThread.start();
    QObject inThread;
    inThread.moveToThread(&serverThread);
    StandInServer* server = nullptr;
    const Answer orders = inbox();
    QMetaObject::invokeMethod(
        &inThread,
        [&] {
            server = new StandInServer;
            server->on(QStringLiteral("GET"), QStringLiteral("/me"), me());
            server->on(QStringLiteral("GET"), QStringLiteral("/provider/12/orders"), orders);
        },
        Qt::BlockingQueuedConnection);
    const QString baseUrl = server->baseUrl();

    auto storage = std::make_shared<kit::MemorySecureStorage>();
    storage->values.insert(QStringLiteral("zuvo.token.lab"), QStringLiteral("bench-token"));
    auto* container = new kit::ProviderContainer(std::vector<kit::Override>{
        zuvo::secureStorageProvider.overrideWithValue(std::shared_ptr<kit::SecureStorage>(storage)),
        zuvo::tokenStorageProvider.overrideWith([](kit::Ref& ref) {
            return std::make_shared<zuvo::TokenStorage>(ref.watch(zuvo::secureStorageProvider),
                                                        QStringLiteral("zuvo.token.lab"));
        }),
        zuvo::apiClientProvider.overrideWith([baseUrl](kit::Ref& ref) {
            return std::make_shared<zuvo::ApiClient>(ref.watch(zuvo::tokenStorageProvider),
                                                     baseUrl);
        }),
        zuvo::alertSoundProvider.overrideWithValue(
            std::shared_ptr<kit::AlertSound>(std::make_shared<kit::RecordingAlertSound>())),
        zuvo::appLifecycleProvider.overrideWithValue(
            std::shared_ptr<kit::AppLifecycle>(std::make_shared<kit::ManualAppLifecycle>())),
        zuvo::lab::shellTickPeriodProvider.overrideWithValue(std::chrono::milliseconds(kPeriod))});
    container->read(zuvo::lab::sessionProvider);
    if (!runUntil(
            [&] { return container->read(zuvo::lab::sessionProvider).membership.has_value(); },
            std::chrono::seconds(10))) {
        std::fprintf(stderr, "the session did not sign in\n");
        return 1;
    }

    kit::RouteTable table;
    kit::ShellRoute shellRoute;
    shellRoute.build = [](kit::ShellHandle*, QWidget* body) { return body; };
    shellRoute.branches = {{QStringLiteral("/"), {page(u"/")}},
                           {QStringLiteral("/orders"), {page(u"/orders")}},
                           {QStringLiteral("/desk"), {page(u"/desk")}},
                           {QStringLiteral("/chat"), {page(u"/chat")}},
                           {QStringLiteral("/settings"), {page(u"/settings")}}};
    table.shell = std::move(shellRoute);
    kit::Router router(std::move(table));
    auto* screen = new zuvo::lab::ShellScreen(*container, router.shell(), new QWidget);
    screen->resize(1366, 820);
    screen->show();
    zuvo::StaffShell* shell = screen->staffShell();
    if (!runUntil([&] { return shell->values().badgeCount == kOrders; },
                  std::chrono::seconds(10))) {
        std::fprintf(stderr, "the first load did not arrive\n");
        return 1;
    }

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
    std::vector<double> loadTimes;
    QElapsedTimer sinceTick;
    const zuvo::OrdersKey key{zuvo::OrderGroup::fresh,
                              container->read(zuvo::lab::ordersContextProvider).orders};
    const kit::Subscription settled =
        container->listen(zuvo::providerOrdersProvider(key), nullptr,
                          [&](const kit::AsyncValue<QList<zuvo::Order>>& value) {
                              if (!value.isLoading() && sinceTick.isValid())
                                  loadTimes.push_back(double(sinceTick.nsecsElapsed()) / 1e6);
                          });
    std::vector<double> tickEventWall, tickEventCpu;
    TimedApplication::Longest longestEvent;
    const auto closeTick = [&] {
        TimedApplication::Longest event = app.take();
        tickEventWall.push_back(event.wall);
        tickEventCpu.push_back(event.cpu);
        if (tickEventCpu.size() > 1 && event.cpu > longestEvent.cpu)
            longestEvent = std::move(event);
    };
    QObject::connect(shell, &zuvo::StaffShell::ticked, shell, [&](int) {
        probe.mark();
        closeTick();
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

    std::printf("%d new orders, %d ticks every %lld ms (every third with the session)\n", kOrders,
                shell->tick(), static_cast<long long>(kPeriod.count()));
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

    delete screen;
    delete container;
    QMetaObject::invokeMethod(
        &inThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
