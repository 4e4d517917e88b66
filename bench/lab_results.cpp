// The results page of an order with 150 result values across 40 tests and a few samples: how long
// after the values' answer reaches the UI thread the first frame with the values is painted, and,
// with the page scrolled half way down, what an approval's reload costs: the longest stall of the
// UI thread from the press until the approved rows are painted, and whether the page kept its
// place. The stand-in server answers from a thread of its own.
//
//   lab_results_bench [runs]    (default 9; BENCH_VERBOSE=1 names the longest event of each run)

#include "bench/bench_app.h"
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
    const char* flags[] = {"normal", "normal", "high", "low", "normal", "critical", "review"};
    Json rows = Json::array();
    for (int i = 1; i <= kValues; ++i) {
        const int test = i % kTests;
        Json row = {{"id", i},
                    {"test", "تحليل " + std::to_string(test) + " / Analyte " + std::to_string(i)},
                    {"value", std::to_string(10 + i % 90) + "." + std::to_string(i % 10)},
                    {"unit", "mg/dL"},
                    {"flag", flags[i % 7]},
                    {"status", approved ? "approved" : "draft"},
                    {"ref_low", 10},
                    {"ref_high", 99}};
        if (i % 3 == 0) {
            row["previous"] = std::to_string(9 + i % 80);
            row["previous_on"] = "2026-11-0" + std::to_string(1 + i % 9);
            row["delta_percent"] = i % 40;
        }
        if (i % 7 == 5)
            row["critical_note"] = "اتصال بالطبيب المعالج";
        if (i % 50 == 0)
            row["details"] = {{"antibiotics",
                               {{{"name", "Amoxicillin"}, {"result", "S"}},
                                {{"name", "Ciprofloxacin"}, {"result", "R"}}}}};
        rows.push_back(std::move(row));
    }
    return Answer::json(Json{{"data", rows}});
}

Answer samples() {
    Json rows = Json::array();
    const char* statuses[] = {"collected", "processing", "done"};
    for (int i = 1; i <= 3; ++i)
        rows.push_back(
            {{"id", i}, {"code", "S-00" + std::to_string(i)}, {"status", statuses[i - 1]}});
    return Answer::json(Json{{"data", rows}});
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TimedApplication app(argc, argv);
    rightToLeftWithFonts(app);
    const int runs = runsArgument(argc, argv, 9);
    AnswerToFrame seen;
    seen.shows = [](QWidget* painted) {
        return painted->parent() &&
               painted->parent()->objectName() == QStringLiteral("resultsList");
    };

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

    app.watch = [&seen](const TimedApplication::Handled& event) { seen.see(event); };

    std::vector<double> firstFrames;
    std::vector<double> stalls;
    std::vector<double> reloads;
    int keptPlace = 0;
    for (int run = 0; run < runs; ++run) {
        server.on(QStringLiteral("GET"), valuesPath, drafts);
        auto* screen = new zuvo::lab::LabResultsScreen(*container, 55, kit::PageContext{});
        screen->resize(900, 900);
        if (!seen.showUntilPainted(screen, std::chrono::seconds(20))) {
            std::fprintf(stderr, "the values were not painted\n");
            return 1;
        }
        firstFrames.push_back(seen.lastPaint - seen.firstReply);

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
