// The test catalogue with 1,500 tests (ranges by sex and for children, discounts, critical
// limits, unavailable tests): how long after the list's answer reaches the UI thread the first
// frame with the list is painted (from the first event of the answer, its headers, so that
// receiving and reading the answer count), and a save followed by the reload of the 1,500 tests:
// the longest stall of the UI thread from the press of "حفظ" until the changed row is painted, and
// whether the scroll position stayed. The stand-in server answers from a thread of its own.
//
//   lab_catalog_bench [runs]    (default 9 first frames and 9 reloads)

#include "bench/bench_app.h"
#include "bench/bench_data.h"
#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/features/catalog/lab_catalog_screen.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

#include <cstdio>

using namespace bench;

namespace {

constexpr int kTests = 1500;

// The catalogue; version changes the price of every test whose id ends in 7, as a save would.
Answer catalogue(int version) {
    return labTests(kTests, version);
}

} // namespace

int main(int argc, char** argv) {
    FirstFrameBench timed(argc, argv, 9, [](QWidget* painted) {
        auto* list = qobject_cast<zuvo::lab::catalog::TestList*>(painted->parent());
        return list && list->rows()->rowCount() > 0;
    });
    TimedApplication& app = timed.app;
    const int runs = timed.runs;
    AnswerToFrame& seen = timed.seen;

    ServerThread server;
    const QString testsPath = QStringLiteral("/provider/12/lab-tests");
    const Answer first = catalogue(0);
    server.on(QStringLiteral("GET"), testsPath, first);
    for (int id = 1; id <= kTests; ++id)
        server.on(QStringLiteral("PATCH"), testsPath + u'/' + QString::number(id),
                  Answer::json(Json{{"data", {{"id", id}}}}));
    std::printf("catalogue answer: %lld KiB, %d tests\n",
                static_cast<long long>(first.body.size() / 1024), kTests);

    const auto container = signedInOwner(server);
    if (!container)
        return 1;

    timed.watch();

    kit::RouteTable table;
    table.routes = {{QStringLiteral("/"), [&container](const kit::PageContext& page) {
                         return new zuvo::lab::LabCatalogScreen(*container, page);
                     }}};

    std::vector<double> firstFrames;
    for (int run = 0; run < runs; ++run) {
        kit::Router router(table, QStringLiteral("/"));
        auto* view = new kit::RouterView(&router);
        view->resize(1000, 900);
        if (!seen.runFirstFrame(view, firstFrames, "the catalogue was"))
            return 1;
        delete view;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The catalogue is dropped with its last watcher, so every run loads it afresh.
        runUntil([] { return false; }, std::chrono::milliseconds(50), everyPass);
    }

    // Saves on one page, each followed by the reload of the whole catalogue.
    kit::Router router(table, QStringLiteral("/"));
    auto* view = new kit::RouterView(&router);
    view->resize(1000, 900);
    view->show();
    auto* screen = view->findChild<zuvo::lab::LabCatalogScreen*>();
    if (!runUntil([&] { return screen->list() && seen.lastPaint >= 0; }, std::chrono::seconds(20),
                  everyPass)) {
        std::fprintf(stderr, "the catalogue was not painted\n");
        return 1;
    }
    zuvo::lab::catalog::TestList* list = screen->list();
    runUntil([&] { return list->verticalScrollBar()->maximum() > 60'000; }, std::chrono::seconds(5),
             everyPass);
    list->verticalScrollBar()->setValue(60'000);
    runUntil([] { return false; }, std::chrono::milliseconds(100), everyPass);

    std::vector<double> stalls;
    std::vector<double> totals;
    int kept = 0;
    for (int run = 1; run <= runs; ++run) {
        const Answer next = catalogue(run);
        server.on(QStringLiteral("GET"), testsPath, next);
        const int scrolled = list->verticalScrollBar()->value();
        const QModelIndex top = list->indexAt(QPoint(list->viewport()->width() / 2, 20));
        const zuvo::lab::catalog::TestRow edited = list->rows()->record(top);
        screen->edit(edited.row);
        QDialog* editor = nullptr;
        runUntil(
            [&] {
                editor = view->findChild<QDialog*>(QStringLiteral("testEditor"));
                return editor && editor->isVisible();
            },
            std::chrono::seconds(5), everyPass);
        auto* save =
            editor ? editor->findChild<QPushButton*>(QStringLiteral("saveButton")) : nullptr;
        if (!save) {
            std::fprintf(stderr, "the editor did not open\n");
            return 1;
        }
        // A row in view that the reload changes: its id ends in 7.
        const qint64 topId = edited.key;
        const int changedRow = list->rows()->rowOf(topId + (17 - topId % 10) % 10);
        const QString before = list->rows()->record(changedRow).subtitle();
        (void)app.take();
        const double start = clockMs(CLOCK_MONOTONIC);
        save->click();
        if (!runUntil(
                [&] {
                    return list->rows()->record(changedRow).subtitle() != before &&
                           seen.lastPaint > start;
                },
                std::chrono::seconds(20), everyPass)) {
            std::fprintf(stderr, "the reload did not arrive\n");
            return 1;
        }
        // Let the last paint of the new rows go through too.
        runUntil([] { return false; }, std::chrono::milliseconds(30), everyPass);
        stalls.push_back(app.take().wall);
        totals.push_back(seen.lastPaint - start);
        if (list->verticalScrollBar()->value() == scrolled &&
            list->indexAt(QPoint(list->viewport()->width() / 2, 20)) == top)
            ++kept;
        runUntil([] { return false; }, std::chrono::milliseconds(50), everyPass);
    }

    expectWorstAtMost("first frame with the catalogue after its answer's first byte", firstFrames,
                      100);
    expectWorstAtMost("longest UI-thread stall from a save through the reload of 1,500 tests",
                      stalls, 16);
    report("from the press of save until the reloaded rows are painted", totals);
    expectAtMost("reloads that lost the scroll position or the top row", runs - kept, 0, "runs");

    delete view;
    return exitCode();
}
