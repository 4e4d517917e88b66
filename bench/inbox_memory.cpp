// Resident memory of the whole application signed in with 1,000 new orders in the inbox, beside
// a bare Qt Widgets window with the same font (startup_bare_window --rss), each its own process,
// alternated in one run; and the same application with 20,000 new orders, whose growth over the
// one with 1,000 gives the bytes an order costs (resident, and held by the allocator), against
// the order's bytes on the wire. Each tab's query has a list of its own: the new tab 1,000 or
// 20,000 orders, every other tab 50 orders of its first status, none shared with another list.
// The stand-in server runs in this parent process, so that its copies of the answer are not
// counted; the application's child reads its memory once the inbox has painted the orders and the
// event loop has settled.
// Targets: 1,000 orders at most 3 times the bare window and 80 MB; an order of 20,000 at most
// twice its bytes on the wire, resident.
//
//   inbox_memory_bench [runs] [--arenas]   (default 5 of each; --arenas: each child also
//                                           prints the allocator's state, malloc_info's XML)
//   inbox_memory_bench --child=<url>       (the application on the server at url; prints
//                                           "rss <MiB> held <MiB>")

#include "bench/bench_app.h"
#include "core/src/providers_orders.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/router.h"
#include "lab/main/app_look.h"
#include "lab/main/zuvo_lab_app.h"
#include "lab/router/router_provider.h"
#include "ui/src/provider_orders/order_inbox_screen.h"

#include <QtCore/QProcess>
#include <QtWidgets/QTabBar>

#include <cstdio>
#include <cstring>

namespace {

using namespace bench;

constexpr int kOrders = 1000;
constexpr int kLongOrders = 20000;

bool hasOption(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], option) == 0)
            return true;
    return false;
}

int child(int argc, char** argv, const QString& url) {
    TimedApplication app(argc, argv);
    zuvo::lab::prepareApplication(app, dataDir());
    const auto container = signedInContainer(url);
    zuvo::lab::ZuvoLabApp root(*container,
                               std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light));
    root.resize(1366, 820);
    root.show();
    if (!signIn(*container, std::chrono::seconds(20)))
        return 1;
    container->read(zuvo::lab::routerProvider)->go(QStringLiteral("/orders"));
    bool painted = false;
    app.watch = [&](const TimedApplication::Handled& event) {
        if (event.type != QEvent::Paint || painted)
            return;
        for (QObject* up = event.receiver; up; up = up->parent())
            if (qobject_cast<zuvo::orders_screen::OrdersList*>(up)) {
                auto* inbox = root.findChild<zuvo::ProviderOrdersScreen*>();
                painted = inbox && inbox->tabBar()->tabText(0).contains(u'(');
                return;
            }
    };
    if (!runUntil([&] { return painted; }, std::chrono::seconds(30))) {
        std::fprintf(stderr, "the inbox did not show its orders\n");
        return 1;
    }
    app.watch = {};
    runFor(std::chrono::milliseconds(800));
    std::printf("rss %.2f held %.2f\n", residentMiB(), heldBytes() / (1024.0 * 1024.0));
    std::fflush(stdout);
    if (hasOption(argc, argv, "--arenas"))
        malloc_info(0, stderr);
    return 0;
}

struct Memory {
    double rss = 0;  // MiB
    double held = 0; // MiB, as the allocator counts it
};

Memory runChild(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    Memory memory;
    while (process.waitForReadyRead(60000)) {
        const QList<QByteArray> words = process.readLine().trimmed().split(' ');
        if (words.size() >= 2 && words[0] == "rss") {
            memory.rss = words[1].toDouble();
            if (words.size() >= 4 && words[2] == "held")
                memory.held = words[3].toDouble();
            break;
        }
    }
    process.waitForFinished(60000);
    return memory;
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--child=", 8) == 0)
            return child(argc, argv, QString::fromUtf8(argv[i] + 8));

    QCoreApplication app(argc, argv);
    const int runs = runsArgument(argc, argv, 5);
    ServerThread server;
    server.on(QStringLiteral("GET"), QStringLiteral("/me"), me());
    // A list of its own for every query, so that no two tabs share their orders.
    int firstId = 70'000;
    QString freshRoute;
    for (const zuvo::OrderGroup group : zuvo::OrderGroup::all()) {
        const QString route = QStringLiteral("/provider/12/orders?status=") +
                              group.statuses().join(u',') + QStringLiteral("&page=1");
        const bool fresh = group == zuvo::OrderGroup::fresh;
        const std::string status = group.statuses().front().toStdString();
        if (fresh)
            freshRoute = route;
        else
            server.on(QStringLiteral("GET"), route, orderPage(50, firstId, status.c_str()));
        firstId += 10'000;
    }
    // The new tab's orders have ids of their own, past every other list's.
    const Answer shortList = orderPage(kOrders, 200'000, "pending");
    const Answer longList = orderPage(kLongOrders, 200'000, "pending");
    const double wirePerOrder =
        double(longList.body.size() - shortList.body.size()) / (kLongOrders - kOrders);
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/12/orders"),
              orderPage(50, firstId, "completed"));
    const QString bare =
        QCoreApplication::applicationDirPath() + QStringLiteral("/startup_bare_window");
    const QString self = QCoreApplication::applicationFilePath();

    std::vector<double> bareRss, appRss, ratios, longRss, residentPerOrder, heldPerOrder;
    QStringList child{QStringLiteral("--child=") + server.baseUrl()};
    if (hasOption(argc, argv, "--arenas"))
        child.append(QStringLiteral("--arenas"));
    for (int run = 0; run < runs; ++run) {
        const double b = runChild(bare, {QStringLiteral("--rss")}).rss;
        server.on(QStringLiteral("GET"), freshRoute, shortList);
        const Memory a = runChild(self, child);
        server.on(QStringLiteral("GET"), freshRoute, longList);
        const Memory l = runChild(self, child);
        if (b <= 0 || a.rss <= 0 || l.rss <= 0) {
            std::fprintf(stderr, "a child reported no memory\n");
            return 1;
        }
        bareRss.push_back(b);
        appRss.push_back(a.rss);
        ratios.push_back(a.rss / b);
        longRss.push_back(l.rss);
        constexpr double kMiB = 1024.0 * 1024.0;
        residentPerOrder.push_back((l.rss - a.rss) * kMiB / (kLongOrders - kOrders));
        heldPerOrder.push_back((l.held - a.held) * kMiB / (kLongOrders - kOrders));
    }
    report("bare window with the font, resident memory", bareRss, "MiB");
    report("signed in, inbox with 1,000 new orders, resident memory", appRss, "MiB");
    expectMedianAtMost("signed in with 1,000 new orders, to the bare window", ratios, 3.0, "x");
    std::vector<double> megabytes;
    for (const double mib : appRss)
        megabytes.push_back(mib * 1.048576);
    expectMedianAtMost("signed in with 1,000 new orders", megabytes, 80, "MB");
    report("signed in, inbox with 20,000 new orders, resident memory", longRss, "MiB");
    std::printf("bytes on the wire per order: %.0f\n", wirePerOrder);
    report("bytes held by the allocator per order of 20,000", heldPerOrder, "bytes");
    std::vector<double> perWire;
    for (const double resident : residentPerOrder)
        perWire.push_back(resident / wirePerOrder);
    report("resident bytes per order of 20,000", residentPerOrder, "bytes");
    expectWorstAtMost("resident bytes per order of 20,000, to its bytes on the wire", perWire, 2,
                      "x");
    return exitCode();
}
