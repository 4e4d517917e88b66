// The results page of an order with 150 result values across 40 tests and a few samples: how long
// after the values' answer reaches the UI thread the first frame with the values is painted, and,
// with the page scrolled half way down, what an approval's reload costs: the longest stall of the
// UI thread from the press until the approved rows are painted, and whether the page kept its
// place. The stand-in server answers from a thread of its own.
//
//   lab_results_bench [runs]    (default 9; BENCH_VERBOSE=1 names the longest event of each run)

#include "bench/bench_support.h"
#include "core/src/api/api_client.h"
#include "core/src/api/token_storage.h"
#include "core/src/json/json.h"
#include "core/src/providers.h"
#include "kit/platform/fake_secure_storage.h"
#include "kit/state/provider_container.h"
#include "lab/features/results/lab_results_screen.h"
#include "lab/features/results/results_section.h"
#include "lab/session/session_provider.h"
#include "tests/support/core/stand_in_server.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/fonts.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

using zuvo::Json;
using zuvo::test::Answer;
using zuvo::test::StandInServer;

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

Answer me() {
    Json membership = {{"provider_id", 12},
                       {"provider_name", "معمل الشفاء"},
                       {"provider_type", "lab"},
                       {"provider_status", "active"},
                       {"role", "owner"}};
    return Answer::json(
        Json{{"data", {{"id", 1}, {"email", "owner@lab.eg"}, {"memberships", {membership}}}}});
}

// Notes when the network replies last handed something to the UI thread, when the values' list
// last finished painting, and the longest event the UI thread handled while watching.
class WatchedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        // The server's thread delivers events of its own: only the UI thread's are watched.
        if (QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        const bool top = depth == 0;
        ++depth;
        const qint64 start = top ? clock.nsecsElapsed() : 0;
        const bool reply =
            QByteArray(receiver->metaObject()->className()).startsWith("QNetworkReply");
        const bool listPaint = event->type() == QEvent::Paint && receiver->parent() &&
                               receiver->parent()->objectName() == QStringLiteral("resultsList");
        const bool handled = QApplication::notify(receiver, event);
        --depth;
        const qint64 end = clock.nsecsElapsed();
        if (top && watching && end - start > longest) {
            longest = end - start;
            longestEvent = event->type();
            longestReceiver = receiver->metaObject()->className();
        }
        if (reply)
            lastReply = end;
        if (listPaint)
            lastListPaint = end;
        return handled;
    }

    QElapsedTimer clock;
    qint64 lastReply = -1;
    qint64 lastListPaint = -1;
    bool watching = false;
    qint64 longest = 0;
    int longestEvent = 0;
    QByteArray longestReceiver;
    int depth = 0;
};

bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(0);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

void report(const char* what, std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::printf("%s: min %.1f ms, median %.1f ms, max %.1f ms (%zu)\n", what, values.front(),
                bench::median(values), values.back(), values.size());
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    WatchedApplication app(argc, argv);
    app.setLayoutDirection(Qt::RightToLeft);
    app.clock.start();
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    zuvo::loadAppFonts(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));

    QThread serverThread;
    serverThread.start();
    QObject inThread;
    inThread.moveToThread(&serverThread);
    StandInServer* server = nullptr;
    const QString valuesPath = QStringLiteral("/provider/12/orders/55/values");
    const Answer drafts = values(false);
    const Answer approved = values(true);
    const auto answerValues = [&](const Answer& answer) {
        QMetaObject::invokeMethod(
            &inThread, [&] { server->on(QStringLiteral("GET"), valuesPath, answer); },
            Qt::BlockingQueuedConnection);
    };
    QMetaObject::invokeMethod(
        &inThread,
        [&] {
            server = new StandInServer;
            server->on(QStringLiteral("GET"), QStringLiteral("/me"), me());
            server->on(QStringLiteral("GET"), QStringLiteral("/provider/12/orders/55/samples"),
                       samples());
            server->on(QStringLiteral("POST"), valuesPath + QStringLiteral("/approve"),
                       Answer::json(Json{{"data", Json::array()}}));
        },
        Qt::BlockingQueuedConnection);
    const QString baseUrl = server->baseUrl();
    std::printf("values answer: %lld KiB, %d values across %d tests\n",
                static_cast<long long>(drafts.body.size() / 1024), kValues, kTests);

    auto storage = std::make_shared<kit::FakeSecureStorage>();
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
        })});
    container->read(zuvo::lab::sessionProvider);
    if (!runUntil(
            [&] { return container->read(zuvo::lab::sessionProvider).membership.has_value(); },
            std::chrono::seconds(10))) {
        std::fprintf(stderr, "the session did not sign in\n");
        return 1;
    }

    std::vector<double> firstFrames;
    std::vector<double> stalls;
    std::vector<double> reloads;
    int keptPlace = 0;
    for (int run = 0; run < runs; ++run) {
        answerValues(drafts);
        auto* screen = new zuvo::lab::LabResultsScreen(*container, 55, kit::PageContext{});
        screen->resize(900, 900);
        app.lastReply = -1;
        app.lastListPaint = -1;
        screen->show();
        if (!runUntil([&] { return app.lastListPaint >= 0; }, std::chrono::seconds(20))) {
            std::fprintf(stderr, "the values were not painted\n");
            return 1;
        }
        firstFrames.push_back(double(app.lastListPaint - app.lastReply) / 1e6);

        // Half way down the page, then approve: the reload shows every row approved.
        auto* scroll = screen->findChild<QScrollArea*>();
        auto* section = screen->findChild<zuvo::lab::ResultsSection*>();
        runUntil([&] { return scroll->verticalScrollBar()->maximum() > 0; },
                 std::chrono::seconds(5));
        const int place = scroll->verticalScrollBar()->maximum() / 2;
        scroll->verticalScrollBar()->setValue(place);
        runUntil([] { return false; }, std::chrono::milliseconds(30));
        answerValues(approved);
        zuvo::BusyButton* approve = section->approveButton();
        app.watching = true;
        app.longest = 0;
        app.lastListPaint = -1;
        const qint64 pressed = app.clock.nsecsElapsed();
        approve->click();
        if (!runUntil(
                [&] {
                    return !approve->isBusy() &&
                           section->model()->record(0).row.value("status", "") == "approved" &&
                           app.lastListPaint >= 0;
                },
                std::chrono::seconds(20))) {
            std::fprintf(stderr, "the approval's reload was not painted\n");
            return 1;
        }
        // Paints after the reload's first one belong to it too.
        runUntil([] { return false; }, std::chrono::milliseconds(30));
        app.watching = false;
        reloads.push_back(double(app.lastListPaint - pressed) / 1e6);
        stalls.push_back(double(app.longest) / 1e6);
        if (std::getenv("BENCH_VERBOSE"))
            std::printf("  run %d: longest event %d to %s\n", run, app.longestEvent,
                        app.longestReceiver.constData());
        if (screen->findChild<zuvo::lab::ResultsSection*>() == section &&
            scroll->verticalScrollBar()->value() == place)
            ++keptPlace;

        delete screen;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        runUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    report("first frame with the values after their answer", firstFrames);
    report("longest UI-thread stall from the approval to its reload painted", stalls);
    report("approval pressed to the reload painted", reloads);
    std::printf("scroll position kept through the reload: %d of %d runs\n", keptPlace, runs);

    delete container;
    QMetaObject::invokeMethod(
        &inThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
