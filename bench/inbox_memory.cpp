// Resident memory of the whole application signed in with 1,000 new orders in the inbox, beside
// a bare Qt Widgets window with the same font (startup_bare_window --rss), each its own process,
// alternated in one run. The stand-in server runs in this parent process, so that its copies of
// the answer are not counted; the application's child reads its memory once the inbox has painted
// the orders and the event loop has settled.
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
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    ServerThread server;
    server.on(QStringLiteral("GET"), QStringLiteral("/me"), me());
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/12/orders"), orderPage(kOrders));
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
    std::printf("resident memory, %d runs of each (MiB)       min   median      max\n", runs);
    std::printf("bare window with the font               %8.1f %8.1f %8.1f\n",
                percentile(bareRss, 0), median(bareRss), percentile(bareRss, 1));
    std::printf("signed in, inbox with %d orders       %8.1f %8.1f %8.1f\n", kOrders,
                percentile(appRss, 0), median(appRss), percentile(appRss, 1));
    std::printf("ratio                                   %8.2f %8.2f %8.2f\n",
                percentile(ratios, 0), median(ratios), percentile(ratios, 1));
    const bool met = median(ratios) <= 3.0 && median(appRss) * 1.048576 < 80;
    std::printf("within 3x the bare window and under 80 MB (medians): %s\n",
                met ? "met" : "NOT met");
    return 0;
}
