// Start-up as a user meets it: the real program zuvo_lab (runner, engine library, data/app.so)
// from the start of its process to the end of its first frame (the splash, shown while the
// stored token is read) and to the end of the first frame of the sign-in page, each paired and
// alternated with a bare Qt Widgets window with the same fonts (startup_bare_window) and with the
// token's read from the keychain in a process alone (startup_keychain_read), and the resident
// memory of each window at the page's frame. The windows run unchanged, offscreen, with the
// probe library (startup_probe.cpp) preloaded, which reports the frames and ends the process.
// The token store is the system's: run inside a session with a Secret Service (scripts/bench
// starts one) to meet the program as a desktop user does.
// Targets (medians of rounds): the first frame at most 1.3 times the bare window's; the sign-in
// page at most 5 ms after the bare window's frame and the keychain's read together; the memory
// at most 1.5 times the bare window's.
//
//   startup_bench [rounds]    (default 15, after one round that warms the file cache)

#include "bench/bench_support.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>

#include <cstdio>
#include <vector>

namespace {

using bench::median;

struct Run {
    double first = -1;  // ms, from the start of the process to the end of its first frame
    double total = -1;  // ms, from the start of the process to the end of the page's frame
    double inside = -1; // ms, from the probe's loading (before the program's own start)
    double rss = -1;    // MiB at that frame
    double read = -1;   // ms, from the keychain read's start to its answer, in a process alone
};

// A window under the probe (page: the object name of the page whose frame ends the run), or,
// with probe false, the keychain's read alone.
Run runChild(const QString& program, const QString& page, bool probe = true) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (probe)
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
    double firstInside = -1; // ms, the first frame by the probe's own clock
    while (run.total < 0 && run.read < 0 && child.waitForReadyRead(30000)) {
        while (child.canReadLine()) {
            const QList<QByteArray> words = child.readLine().trimmed().split(' ');
            if (words.size() == 2 && words[0] == "read")
                run.read = words[1].toDouble() / 1000.0;
            if (words.size() == 4 && words[0] == "first" && words[2] == "rss")
                firstInside = words[1].toDouble() / 1000.0;
            if (words.size() == 4 && words[0] == "painted" && words[2] == "rss") {
                run.total = double(clock.nsecsElapsed()) / 1e6;
                run.inside = words[1].toDouble() / 1000.0;
                run.rss = words[3].toDouble();
            }
        }
    }
    // The first frame by the probe's clock, from the page's: this process may read both lines at
    // once, long after the first was written.
    if (run.total >= 0 && firstInside >= 0)
        run.first = run.total - (run.inside - firstInside);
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

    const QString keychain = QStringLiteral("startup_keychain_read");

    std::printf("start-up to the end of the first frame, %d rounds (a bare window, zuvo_lab at its "
                "first frame and at its sign-in page, and the keychain's read alone, in turn); a "
                "session bus %s\n",
                pairs,
                qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") ? "is set" : "is NOT set");
    (void)runChild(bare, {}); // the file cache
    (void)runChild(program, signIn);
    (void)runChild(keychain, {}, false);
    std::vector<double> bareTotal, bareInside, bareRss, appFirst, appTotal, appInside, appRss,
        readAlone;
    for (int i = 0; i < pairs; ++i) {
        // Alternated: which of the three starts first changes every round.
        Run b, a, k;
        for (int turn = 0; turn < 3; ++turn) {
            switch ((i + turn) % 3) {
            case 0:
                b = runChild(bare, {});
                break;
            case 1:
                a = runChild(program, signIn);
                break;
            default:
                k = runChild(keychain, {}, false);
                break;
            }
        }
        if (b.total < 0 || a.total < 0 || a.first < 0 || k.read < 0) {
            std::fprintf(stderr, "a child did not report its first frame or its read\n");
            return 1;
        }
        bareTotal.push_back(b.total);
        bareInside.push_back(b.inside);
        bareRss.push_back(b.rss);
        appFirst.push_back(a.first);
        appTotal.push_back(a.total);
        appInside.push_back(a.inside);
        appRss.push_back(a.rss);
        readAlone.push_back(k.read);
    }
    bench::report("bare window, process start to first frame", bareTotal);
    bench::report("zuvo_lab, process start to its first frame (the splash)", appFirst);
    bench::report("zuvo_lab, process start to the sign-in page's first frame", appTotal);
    bench::report("bare window, from the probe's loading", bareInside);
    bench::report("zuvo_lab, from the probe's loading to the sign-in page", appInside);
    std::printf("resident memory at the page's frame: bare %.1f MiB, zuvo_lab %.1f MiB (medians)\n",
                median(bareRss), median(appRss));
    bench::report("first frame, zuvo_lab / bare window (per round)", ratios(appFirst, bareTotal),
                  "x");
    bench::report("sign-in page, zuvo_lab / bare window (per round)", ratios(appTotal, bareTotal),
                  "x");
    bench::report("the keychain's read alone, from its start to its answer", readAlone);
    // The page waits on the token's read: beside the bare window's frame, at most that read's
    // own time and 5 ms.
    std::vector<double> pageOverBareAndRead;
    for (std::size_t i = 0; i < appTotal.size(); ++i)
        pageOverBareAndRead.push_back(appTotal[i] - bareTotal[i] - readAlone[i]);
    const std::vector<double> memoryRatio = ratios(appRss, bareRss);
    bench::report("resident memory, zuvo_lab / bare window (per round)", memoryRatio, "x");
    bench::expectTimeRatioAtMost(
        "start-up to the first frame, zuvo_lab / bare window (median of rounds)",
        median(ratios(appFirst, bareTotal)), 1.3);
    bench::expectMedianAtMost(
        "sign-in page after the bare window's first frame and the keychain's read (per round)",
        pageOverBareAndRead, 5);
    bench::expectAtMost("resident memory at that frame, zuvo_lab / bare window (median of rounds)",
                        median(memoryRatio), 1.5, "x");
    return bench::exitCode();
}
