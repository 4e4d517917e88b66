// Resident memory of the whole application signed in with 1,000 new orders in the inbox, beside
// a bare Qt Widgets window with the same font (startup_bare_window --rss), each its own process,
// alternated in one run. Each tab's query has a list of its own: the new tab 1,000 orders, every
// other tab 50 orders of its first status, none shared with another list. The stand-in server runs
// in this parent process, so that its copies of the answer are not counted; the application's child
// reads its memory once the inbox has painted the orders and the event loop has settled.
//
//   inbox_memory_bench [runs]          (default 5 of each)
//   inbox_memory_bench --child=<url>   (the application on the server at url; prints "rss <MiB>")

#include "bench/bench_app.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/router.h"
#include "lab/main/app_look.h"
#include "lab/main/zuvo_lab_app.h"
#include "lab/router/router_provider.h"
#include "ui/src/provider_orders/order_data.h"
#include "ui/src/provider_orders/order_inbox_screen.h"

#include <QtCore/QProcess>
#include <QtWidgets/QTabBar>

#include <cstdio>
#include <cstring>

namespace {

using namespace bench;

constexpr int kOrders = 1000;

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
    std::printf("rss %.2f\n", residentMiB());
    std::fflush(stdout);
    return 0;
}

double runChild(const QString& program, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    double rss = 0;
    while (process.waitForReadyRead(60000)) {
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("rss ")) {
            rss = line.mid(4).toDouble();
            break;
        }
    }
    process.waitForFinished(60000);
    return rss;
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
    for (const zuvo::OrderGroup group : zuvo::OrderGroup::all()) {
        const QString route = QStringLiteral("/provider/12/orders?status=") +
                              group.statuses().join(u',') + QStringLiteral("&page=1");
        const bool fresh = group == zuvo::OrderGroup::fresh;
        const std::string status = group.statuses().front().toStdString();
        server.on(QStringLiteral("GET"), route,
                  orderPage(fresh ? kOrders : 50, firstId, status.c_str()));
        firstId += 10'000;
    }
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/12/orders"),
              orderPage(50, firstId, "completed"));
    const QString bare =
        QCoreApplication::applicationDirPath() + QStringLiteral("/startup_bare_window");
    const QString self = QCoreApplication::applicationFilePath();

    std::vector<double> bareRss, appRss, ratios;
    for (int run = 0; run < runs; ++run) {
        const double b = runChild(bare, {QStringLiteral("--rss")});
        const double a = runChild(self, {QStringLiteral("--child=") + server.baseUrl()});
        if (b <= 0 || a <= 0) {
            std::fprintf(stderr, "a child reported no memory\n");
            return 1;
        }
        bareRss.push_back(b);
        appRss.push_back(a);
        ratios.push_back(a / b);
    }
    report("bare window with the font, resident memory", bareRss, "MiB");
    report("signed in, inbox with 1,000 new orders, resident memory", appRss, "MiB");
    expectMedianAtMost("signed in with 1,000 new orders, to the bare window", ratios, 3.0, "x");
    std::vector<double> megabytes;
    for (const double mib : appRss)
        megabytes.push_back(mib * 1.048576);
    expectMedianAtMost("signed in with 1,000 new orders", megabytes, 80, "MB");
    return exitCode();
}
