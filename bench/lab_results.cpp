// The results page of an order with 150 result values across 40 tests and a few samples: how long
// after the values' answer reaches the UI thread the first frame with the values is painted, and,
// with the page scrolled half way down, what an approval's reload costs: the longest stall of the
// UI thread from the press until the approved rows are painted, and whether the page kept its
// place. The stand-in server answers from a thread of its own.
//
//   lab_results_bench [runs]    (default 9; BENCH_VERBOSE=1 names the longest event of each run)

#include "bench/bench_app.h"
#include "bench/bench_data.h"
#include "lab/features/results/lab_results_screen.h"
#include "lab/features/results/results_section.h"
#include "ui/src/common/busy_button.h"

#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <cstdio>

using namespace bench;

namespace {

constexpr int kValues = 150;
constexpr int kTests = 40;

Answer values(bool approved) {
    return resultValues(kValues, kTests, approved);
}

} // namespace

int main(int argc, char** argv) {
    FirstFrameBench timed(argc, argv, 9, [](QWidget* painted) {
        return painted->parent() &&
               painted->parent()->objectName() == QStringLiteral("resultsList");
    });
    TimedApplication& app = timed.app;
    const int runs = timed.runs;
    AnswerToFrame& seen = timed.seen;

    ServerThread server;
    const QString valuesPath = QStringLiteral("/provider/12/orders/55/values");
    const Answer drafts = values(false);
    const Answer approved = values(true);
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/12/orders/55/samples"), samples());
    server.on(QStringLiteral("POST"), valuesPath + QStringLiteral("/approve"),
              Answer::json(Json{{"data", Json::array()}}));
    std::printf("values answer: %lld KiB, %d values across %d tests\n",
                static_cast<long long>(drafts.body.size() / 1024), kValues, kTests);

    const auto container = signedInOwner(server);
    if (!container)
        return 1;

    timed.watch();

    std::vector<double> firstFrames;
    std::vector<double> stalls;
    std::vector<double> reloads;
    int keptPlace = 0;
    for (int run = 0; run < runs; ++run) {
        server.on(QStringLiteral("GET"), valuesPath, drafts);
        auto* screen = new zuvo::lab::LabResultsScreen(*container, 55, kit::PageContext{});
        screen->resize(900, 900);
        if (!seen.runFirstFrame(screen, firstFrames, "the values were"))
            return 1;

        // Half way down the page, then approve: the reload shows every row approved.
        auto* scroll = screen->findChild<QScrollArea*>();
        auto* section = screen->findChild<zuvo::lab::ResultsSection*>();
        runUntil([&] { return scroll->verticalScrollBar()->maximum() > 0; },
                 std::chrono::seconds(5), everyPass);
        const int place = scroll->verticalScrollBar()->maximum() / 2;
        scroll->verticalScrollBar()->setValue(place);
        runUntil([] { return false; }, std::chrono::milliseconds(30), everyPass);
        server.on(QStringLiteral("GET"), valuesPath, approved);
        zuvo::BusyButton* approve = section->approveButton();
        (void)app.take();
        seen.lastPaint = -1;
        const double pressed = clockMs(CLOCK_MONOTONIC);
        approve->click();
        if (!runUntil(
                [&] {
                    return !approve->isBusy() &&
                           section->model()->record(0).row.status == zuvo::ValueStatus::approved &&
                           seen.lastPaint >= 0;
                },
                std::chrono::seconds(20), everyPass)) {
            std::fprintf(stderr, "the approval's reload was not painted\n");
            return 1;
        }
        // Paints after the reload's first one belong to it too.
        runUntil([] { return false; }, std::chrono::milliseconds(30), everyPass);
        const TimedApplication::Longest longest = app.take();
        reloads.push_back(seen.lastPaint - pressed);
        stalls.push_back(longest.wall);
        if (std::getenv("BENCH_VERBOSE"))
            std::printf("  run %d: longest event %d to %s\n", run, int(longest.wallType),
                        longest.wallClass);
        if (screen->findChild<zuvo::lab::ResultsSection*>() == section &&
            scroll->verticalScrollBar()->value() == place)
            ++keptPlace;

        delete screen;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runUntil([] { return false; }, std::chrono::milliseconds(50), everyPass);
    }
    expectWorstAtMost("first frame with the values after their answer's first byte", firstFrames,
                      100);
    expectWorstAtMost("longest UI-thread stall from the approval to its reload painted", stalls,
                      16);
    report("approval pressed to the reload painted", reloads);
    expectAtMost("runs that lost the scroll position through the reload", runs - keptPlace, 0,
                 "runs");
    return exitCode();
}
