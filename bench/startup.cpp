// Start-up as a user meets it: the real program zuvo_lab (runner, engine library, data/app.so)
// from the start of its process to the end of the first frame of the sign-in page, paired and
// alternated with a bare Qt Widgets window with the same fonts (startup_bare_window), and the
// resident memory of each at that frame. Both run unchanged, offscreen, with the probe library
// (startup_probe.cpp) preloaded, which reports the frame and ends the process. The token store is
// the system's: run inside a session with a Secret Service (scripts/bench starts one) to meet the
// program as a desktop user does.
//
//   startup_bench [pairs]    (default 15, after one pair that warms the file cache)

#include "bench/bench_support.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>

#include <cstdio>
#include <vector>

namespace {

using bench::median;

struct Run {
    double total = -1;  // ms, from the start of the process to the end of the frame
    double inside = -1; // ms, from the probe's loading (before the program's own start)
    double rss = -1;    // MiB at that frame
};

Run runChild(const QString& program, const QString& page) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("LD_PRELOAD"), QCoreApplication::applicationDirPath() +
                                                 QStringLiteral("/libzuvo_startup_probe.so"));
    if (page.isEmpty())
        env.remove(QStringLiteral("ZUVO_PROBE_PAGE"));
    else
        env.insert(QStringLiteral("ZUVO_PROBE_PAGE"), page);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(QCoreApplication::applicationDirPath() + u'/' + program, {});
    Run run;
    while (run.total < 0 && child.waitForReadyRead(30000)) {
        while (child.canReadLine()) {
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            if (words.size() == 4 && words[0] == "painted" && words[2] == "rss") {
                run.total = double(clock.nsecsElapsed()) / 1e6;
                run.inside = words[1].toDouble() / 1000.0;
                run.rss = words[3].toDouble();
            }
        }
    }
    if (!child.waitForFinished(30000))
        child.kill();
    return run;
}

std::vector<double> ratios(const std::vector<double>& of, const std::vector<double>& to) {
    std::vector<double> r;
    for (std::size_t i = 0; i < of.size() && i < to.size(); ++i)
        r.push_back(of[i] / to[i]);
    return r;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int pairs = bench::runsArgument(argc, argv, 15);
    const QString bare = QStringLiteral("startup_bare_window");
    const QString program = QStringLiteral("zuvo_lab");
    const QString signIn = QStringLiteral("staffLoginScreen");

    std::printf("start-up to the end of the first frame, %d pairs (bare window, then zuvo_lab at "
                "its sign-in page); a session bus %s\n",
                pairs,
                qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ? "is set" : "is NOT set");
    (void)runChild(bare, {}); // the file cache
    (void)runChild(program, signIn);
    std::vector<double> bareTotal, bareInside, bareRss, appTotal, appInside, appRss;
    for (int i = 0; i < pairs; ++i) {
        // Alternated: which of the two starts first changes every pair.
        const bool bareFirst = i % 2 == 0;
        Run b, a;
        if (bareFirst) {
            b = runChild(bare, {});
            a = runChild(program, signIn);
        } else {
            a = runChild(program, signIn);
            b = runChild(bare, {});
        }
        if (b.total < 0 || a.total < 0) {
            std::fprintf(stderr, "a child did not report its first frame\n");
            return 1;
        }
        bareTotal.push_back(b.total);
        bareInside.push_back(b.inside);
        bareRss.push_back(b.rss);
        appTotal.push_back(a.total);
        appInside.push_back(a.inside);
        appRss.push_back(a.rss);
    }
    bench::report("bare window, process start to first frame", bareTotal);
    bench::report("zuvo_lab, process start to the sign-in page's first frame", appTotal);
    bench::report("bare window, from the probe's loading", bareInside);
    bench::report("zuvo_lab, from the probe's loading", appInside);
    std::printf("resident memory at that frame: bare %.1f MiB, zuvo_lab %.1f MiB (medians)\n",
                median(bareRss), median(appRss));
    const std::vector<double> timeRatio = ratios(appTotal, bareTotal);
    const std::vector<double> memoryRatio = ratios(appRss, bareRss);
    std::printf("ratio per pair, time: min %.2f median %.2f max %.2f; memory: min %.2f median "
                "%.2f max %.2f\n",
                *std::min_element(timeRatio.begin(), timeRatio.end()), median(timeRatio),
                *std::max_element(timeRatio.begin(), timeRatio.end()),
                *std::min_element(memoryRatio.begin(), memoryRatio.end()), median(memoryRatio),
                *std::max_element(memoryRatio.begin(), memoryRatio.end()));
    bench::expectAtMost("start-up to the first frame, zuvo_lab / bare window (median of pairs)",
                        median(timeRatio), 1.3, "x");
    bench::expectAtMost("resident memory at that frame, zuvo_lab / bare window (median of pairs)",
                        median(memoryRatio), 1.5, "x");
    return bench::exitCode();
}
