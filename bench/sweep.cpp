// The sweep: every route and pushed page of the signed-in application against the stand-in server
// (on a thread of its own) with large data, one row per screen. Per row and run:
// - first frame: from the opening (the request; the stand-in answers at once) to the end of the
//   first frame that paints the screen's data, every UI-thread event between included;
// - reload: the longest UI-thread event (CPU time of the thread, wall time beside it) from the
//   reload's start until its requests are answered and the screen has settled.
// Targets: every first frame under 100 ms, no event over 16 ms on a reload, in every run. Before
// each opening the previous screen (and the shell) is closed and its teardown has passed, outside
// the clock; a tab of the shell opens with the shell, as after signing in.
//
//   sweep_bench [runs] [--only=text] [--verbose] [--phases] [--shot=folder]
//     default 5 runs; --only: the rows whose name holds text (or one of texts split by "|"), such
//     as --only="punch log|leads"; --verbose: the requests a row left
//     unanswered (404) and each reload's longest event; --phases: where each first frame went,
//     the UI thread's events by receiver and type against the time it waited; --shot: a picture of
//     each screen's first frame, to check that it shows its data
//
// Adding a screen: one entry in the table of its area, bench/sweep/rows_<area>.cpp (a new area:
// a new file of that form, added to sweep_bench in bench/CMakeLists.txt):
//
//   {.name = "staff",                       // the row's name in the table
//    .location = u"/staff"_s,               // a route; or .page = a builder of a pushed page
//    .fill = [](Server& s) { s.get(u"/provider/12/staff"_s, staffList(5000)); },
//    .shows = u"staffList"_s},              // objectName of the widget that paints the data
//
// The data generators live in bench/bench_data.h (orders in bench_app.h). The owner of
// laboratory 12 is signed in. A screen reloads through its refresh button unless the row gives
// .reload; run with --only=staff --verbose to see which requests the row does not answer yet.

#include "bench/bench_app.h"
#include "bench/sweep/sweep_rows.h"
#include "kit/async/detach.h"
#include "kit/platform/color_scheme.h"
#include "kit/router/router.h"
#include "lab/main/zuvo_lab_app.h"
#include "lab/router/router_provider.h"

#include <QtCore/QThreadPool>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace bench::sweep {

Rows::Rows(std::vector<Row> rows) {
    for (Row& row : rows)
        allRows().push_back(std::move(row));
}

std::vector<Row>& allRows() {
    static std::vector<Row> rows;
    return rows;
}

} // namespace bench::sweep

namespace {

using namespace bench;
using namespace bench::sweep;
using namespace std::chrono_literals;

constexpr double kFirstFrameTarget = 100;
constexpr double kReloadTarget = 16;

// A long list's first frame is held to that of the same screen with a short list: the runs are
// paired in order (they alternate, so load falls on both alike) and the median ratio must stay
// within kRatioTarget.
constexpr double kRatioTarget = 1.3;
struct LongAgainstShort {
    const char* longer;
    const char* shorter;
};
constexpr LongAgainstShort kRatios[] = {
    {"punch log 5000", "punch log 8"},
    {"attendance summary 9300", "attendance summary 8"},
    {"accounting ledger 5000", "accounting ledger 8"},
    {"accounting journals 2000", "accounting journals 8"},
    {"accounting expenses 2000", "accounting expenses 8"},
    {"payments inbox (2000, 100 proofs)", "payments inbox (8)"},
    {"supplies 2000", "supplies 8"},
    {"leads 5000", "leads 8"},
};

// Whether painted is, or lies inside, the widget named name, with rows when it is an item view.
bool showsData(QObject* painted, const QString& name) {
    for (QObject* up = painted; up; up = up->parent()) {
        if (up->objectName() != name)
            continue;
        if (auto* view = qobject_cast<QAbstractItemView*>(up))
            return view->model() && view->model()->rowCount() > 0;
        return true;
    }
    return false;
}

// The refresh button of the page on top, when it has one.
QToolButton* visibleRefresh(QWidget* root) {
    QToolButton* shown = nullptr;
    for (QToolButton* button : root->findChildren<QToolButton*>(QStringLiteral("refreshButton")))
        if (button->isVisible())
            shown = button;
    return shown;
}

struct Figures {
    std::vector<double> first, reloadCpu, reloadWall;
    // Per run: the UI thread's time in events until the first frame ended, and by event kind
    // ("receiver's class/type"), summed over the runs.
    std::vector<double> busy;
    std::map<std::string, double> byKind;
    int poolBusy = 0; // runs whose first frame ended while the thread pool was at work
    int failed = 0;
};

class Sweep {
public:
    Sweep(ServerThread& server, kit::ProviderContainer& container, QWidget& root, bool verbose,
          QString shots)
        : server_(server), container_(container), root_(root),
          router_(*container.read(zuvo::lab::routerProvider)), verbose_(verbose),
          shots_(std::move(shots)) {
        const kit::RouteTable table = zuvo::lab::labRouteTable(container);
        if (table.shell)
            for (const kit::ShellBranch& branch : table.shell->branches)
                branches_.insert(branch.initialLocation);
    }

    // One opening and reload of row; false when its data was never painted.
    bool measure(const Row& row, bool counted, Figures& figures) {
        prepare(row);
        const qsizetype before = server_.requestCount();
        double start = -1, painted = -1;
        auto& app = static_cast<TimedApplication&>(*qApp);
        double busy = 0;
        bool poolBusy = false;
        std::map<std::string, double> byKind;
        app.watch =
            [frame = firstFrame(start, painted,
                                [name = row.shows](QObject* o) { return showsData(o, name); }),
             &painted, &busy, &poolBusy, &byKind](const TimedApplication::Handled& event) mutable {
                const bool before = painted < 0;
                frame(event);
                if (!event.outermost || !before)
                    return;
                if (painted >= 0)
                    poolBusy = QThreadPool::globalInstance()->activeThreadCount() > 0;
                busy += event.ended - event.began;
                byKind[std::string(event.className) + '/' + std::to_string(int(event.type))] +=
                    event.ended - event.began;
            };
        start = clockMs(CLOCK_MONOTONIC);
        open(row);
        const bool shown = runUntil([&] { return painted >= 0; }, 20s, everyPass);
        app.watch = {};
        if (verbose_ && !counted)
            listUnanswered(row, before);
        if (!shown) {
            std::fprintf(stderr, "%s: its data was not painted\n", row.name);
            if (verbose_)
                for (const QWidget* w : root_.findChildren<QWidget*>())
                    if (w->isVisible() && !w->objectName().isEmpty())
                        std::fprintf(stderr, "  shown: %s (%s)\n", qPrintable(w->objectName()),
                                     w->metaObject()->className());
            return false;
        }
        if (counted) {
            figures.first.push_back(painted - start);
            figures.busy.push_back(busy);
            figures.poolBusy += poolBusy ? 1 : 0;
            for (const auto& [kind, ms] : byKind)
                figures.byKind[kind] += ms;
        }
        if (!counted && !shots_.isEmpty())
            root_.grab().save(shots_ + u'/' + QString::fromUtf8(row.name).replace(u' ', u'_') +
                              QStringLiteral(".png"));

        runFor(150ms); // what the first frame started (images, later pages) settles
        QToolButton* refresh = row.reload ? nullptr : visibleRefresh(&root_);
        if (!row.reload && !refresh)
            return true;
        const qsizetype asked = server_.requestCount();
        (void)app.take();
        if (row.reload)
            row.reload(&root_, container_);
        else
            refresh->click();
        if (!runUntil([&] { return server_.requestCount() > asked; }, 10s)) {
            std::fprintf(stderr, "%s: the reload sent no request\n", row.name);
            return false;
        }
        settle();
        const TimedApplication::Longest longest = app.take();
        if (counted) {
            figures.reloadCpu.push_back(longest.cpu);
            figures.reloadWall.push_back(longest.wall);
        }
        if (verbose_ && counted)
            std::printf("  %s: longest reload event %.1f ms CPU in %s\n", row.name, longest.cpu,
                        longest.what.c_str());
        return true;
    }

private:
    // Closes whatever is open, the shell too, and waits for its teardown, so that no teardown and
    // no answer loaded before counts in the opening; a branch of the shell then opens with the
    // shell, as after signing in.
    void prepare(const Row& row) {
        router_.go(QStringLiteral("/connect"));
        settle();
        row.fill(server_);
    }

    void open(const Row& row) {
        if (!row.location.isEmpty() && isBranch(row.location))
            router_.go(row.location);
        else if (!row.location.isEmpty())
            kit::detach(router_.push(row.location));
        else
            kit::detach(
                router_.pushPage([c = &container_, make = row.page](const kit::PageContext& page) {
                    return make(*c, page);
                }));
    }

    bool isBranch(const QString& location) const {
        return branches_.contains(location.section(u'?', 0, 0));
    }

    // Until deleted widgets are gone, no request has come for 100 ms and the thread pool (where
    // answers are read) has been idle through them (at most 10 s).
    void settle() {
        const double limit = clockMs(CLOCK_MONOTONIC) + 10'000;
        qsizetype seen = -1;
        while (clockMs(CLOCK_MONOTONIC) < limit) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const bool idle = QThreadPool::globalInstance()->activeThreadCount() == 0;
            runFor(100ms);
            const qsizetype now = server_.requestCount();
            if (now == seen && idle && QThreadPool::globalInstance()->activeThreadCount() == 0)
                return;
            seen = now;
        }
    }

    void listUnanswered(const Row& row, qsizetype from) {
        std::set<std::string> unanswered;
        for (const zuvo::test::RecordedRequest& request : server_.requestsFrom(from))
            if (!server_.scripted(request))
                unanswered.insert((request.method + u' ' + request.path +
                                   (request.rawQuery ? u'?' + *request.rawQuery : QString()))
                                      .toStdString());
        for (const std::string& request : unanswered)
            std::printf("  %s: not answered: %s\n", row.name, request.c_str());
    }

    ServerThread& server_;
    kit::ProviderContainer& container_;
    QWidget& root_;
    kit::Router& router_;
    bool verbose_;
    QString shots_;
    QSet<QString> branches_;
};

void printRange(const std::vector<double>& v) {
    if (v.empty())
        std::printf("  %7s %7s %7s", "-", "-", "-");
    else
        std::printf("  %7.1f %7.1f %7.1f", percentile(v, 0), median(v), percentile(v, 1));
}

// A verdict on the worst run: "met", "MISSED" (counted as a missed target) or "-" without runs.
const char* verdict(const std::vector<double>& v, double target) {
    if (v.empty())
        return "-";
    if (*std::max_element(v.begin(), v.end()) <= target)
        return "met";
    ++missedTargets();
    return "MISSED";
}

void printRatios(const std::vector<const Row*>& rows, const std::vector<Figures>& figures) {
    const auto firstOf = [&](const char* name) -> const std::vector<double>* {
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (std::strcmp(rows[r]->name, name) == 0 && !figures[r].failed)
                return &figures[r].first;
        return nullptr;
    };
    bool header = false;
    for (const LongAgainstShort& pair : kRatios) {
        const std::vector<double>* longer = firstOf(pair.longer);
        const std::vector<double>* shorter = firstOf(pair.shorter);
        if (!longer || !shorter || longer->size() != shorter->size() || longer->empty())
            continue;
        if (!header) {
            std::printf("\nlong list against short, first frame       ratio per run (target %.1f "
                        "on the median)\n",
                        kRatioTarget);
            header = true;
        }
        std::vector<double> ratios;
        for (std::size_t i = 0; i < longer->size(); ++i)
            ratios.push_back((*longer)[i] / std::max((*shorter)[i], 0.1));
        const bool met = median(ratios) <= kRatioTarget;
        if (!met)
            ++missedTargets();
        std::printf("%-42s", (std::string(pair.longer) + " / " + pair.shorter).c_str());
        printRange(ratios);
        std::printf("  %s\n", met ? "met" : "MISSED");
    }
}

// Where the first frames went: the UI thread's events (the kinds that took most first) against
// the time it waited for the server, the pool and the next event.
void printPhases(const std::vector<const Row*>& rows, const std::vector<Figures>& figures) {
    std::printf("\nfirst frame, median ms: UI events / waiting; the kinds of events that took most "
                "(mean ms a run)\n");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Figures& f = figures[r];
        if (f.failed || f.first.empty())
            continue;
        std::vector<double> waiting;
        for (std::size_t i = 0; i < f.first.size(); ++i)
            waiting.push_back(f.first[i] - f.busy[i]);
        std::printf("%-26s %6.1f / %6.1f  pool at work %d/%zu ", rows[r]->name, median(f.busy),
                    median(waiting), f.poolBusy, f.first.size());
        std::vector<std::pair<double, std::string>> kinds;
        for (const auto& [kind, ms] : f.byKind)
            kinds.emplace_back(ms / double(f.first.size()), kind);
        std::sort(kinds.rbegin(), kinds.rend());
        for (std::size_t k = 0; k < kinds.size() && k < 4; ++k)
            std::printf(" %s %.1f", kinds[k].second.c_str(), kinds[k].first);
        std::printf("\n");
    }
}

// The offscreen platform's warning on every window that sizes itself says nothing here.
QtMessageHandler otherMessages = nullptr;
void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (!message.contains(u"does not support propagateSizeHints") && otherMessages)
        otherMessages(type, context, message);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    otherMessages = qInstallMessageHandler(quietPlatform);
    TimedApplication app(argc, argv);
    lightApplication(app);
    const int runs = runsArgument(argc, argv, 5);
    QString only;
    bool verbose = std::getenv("BENCH_VERBOSE") != nullptr;
    bool phases = false;
    const QString shots = shotArgument(argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--only=", 7) == 0)
            only = QString::fromUtf8(argv[i] + 7);
        verbose = verbose || std::strcmp(argv[i], "--verbose") == 0;
        phases = phases || std::strcmp(argv[i], "--phases") == 0;
    }

    const QStringList wanted = only.split(u'|', Qt::SkipEmptyParts);
    std::vector<const Row*> rows;
    for (const Row& row : allRows())
        if (wanted.isEmpty() || std::any_of(wanted.begin(), wanted.end(), [&row](const QString& w) {
                return QString::fromUtf8(row.name).contains(w);
            }))
            rows.push_back(&row);
    if (rows.empty()) {
        std::fprintf(stderr, "no row of the sweep matches\n");
        return 1;
    }

    ServerThread server;
    const auto container = signedInOwner(server);
    if (!container)
        return 1;
    zuvo::lab::ZuvoLabApp root(*container,
                               std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light));
    root.resize(1366, 820);
    root.show();
    Sweep sweep(server, *container, root, verbose, shots);

    // Runs go round the rows, so that a change of the machine's load falls on every row alike;
    // run -1 warms up.
    std::vector<Figures> figures(rows.size());
    for (int run = -1; run < runs; ++run)
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (figures[r].failed == 0 && !sweep.measure(*rows[r], run >= 0, figures[r]))
                ++figures[r].failed;

    std::printf("\nsweep, %d runs per screen, ms          first frame (target %.0f)       "
                "          reload: longest UI event, CPU (target %.0f)   wall\n",
                runs, kFirstFrameTarget, kReloadTarget);
    std::printf("%-26s %7s %7s %7s  %-7s %7s %7s %7s  %-7s %7s\n", "screen", "min", "median", "max",
                "verdict", "min", "median", "max", "verdict", "max");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const Figures& f = figures[r];
        std::printf("%-26s", rows[r]->name);
        if (f.failed) {
            ++missedTargets();
            std::printf("  FAILED: the screen did not show its data\n");
            continue;
        }
        printRange(f.first);
        std::printf("  %-7s", verdict(f.first, kFirstFrameTarget));
        printRange(f.reloadCpu);
        std::printf("  %-7s", verdict(f.reloadCpu, kReloadTarget));
        std::printf(" %7.1f\n", f.reloadWall.empty() ? 0.0 : percentile(f.reloadWall, 1));
    }
    printRatios(rows, figures);
    if (phases)
        printPhases(rows, figures);
    return exitCode();
}
