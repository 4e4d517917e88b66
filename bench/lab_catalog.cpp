// The test catalogue with 1,500 tests (ranges by sex and for children, discounts, critical
// limits, unavailable tests): how long after the list's answer reaches the UI thread the first
// frame with the list is painted (from the first event of the answer, its headers, so that
// receiving and reading the answer count), and a save followed by the reload of the 1,500 tests:
// the longest stall of the UI thread from the press of "حفظ" until the changed row is painted, and
// whether the scroll position stayed. The stand-in server answers from a thread of its own.
//
//   lab_catalog_bench [runs]    (default 9 first frames and 9 reloads)

#include "bench/bench_support.h"
#include "core/src/api/api_client.h"
#include "core/src/api/token_storage.h"
#include "core/src/json/json.h"
#include "core/src/providers.h"
#include "kit/platform/fake_secure_storage.h"
#include "kit/router/router.h"
#include "kit/state/provider_container.h"
#include "kit/widgets/router_view.h"
#include "lab/features/catalog/lab_catalog_screen.h"
#include "lab/session/session_provider.h"
#include "tests/support/core/stand_in_server.h"
#include "ui/src/common/fonts.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QPushButton>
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

constexpr int kTests = 1500;

// The catalogue; version changes the price of every test whose id ends in 7, as a save would.
Answer catalogue(int version) {
    const char* names[] = {"صورة دم كاملة", "سكر صائم", "وظائف كبد", "Vitamin D",
                           "TSH",           "Ferritin", "مزرعة بول", "دهون ثلاثية"};
    const char* units[] = {"g/dL", "mg/dL", "U/L", "ng/mL", "mIU/L", "ng/mL", "", "mg/dL"};
    Json tests = Json::array();
    for (int i = 1; i <= kTests; ++i) {
        Json t{{"id", i}, {"name", std::string(names[i % 8]) + " " + std::to_string(i)}};
        if (*units[i % 8])
            t["unit"] = units[i % 8];
        if (i % 3 == 0) {
            t["ranges"] = Json::array(
                {Json{{"id", i * 10 + 1}, {"sex", "male"}, {"low", 13}, {"high", 17}},
                 Json{{"id", i * 10 + 2}, {"sex", "female"}, {"low", 12}, {"high", 15.5}},
                 Json{{"id", i * 10 + 3}, {"age_max", 12}, {"low", 11}, {"high", 14}}});
        } else {
            t["ref_low"] = 70;
            t["ref_high"] = 110;
        }
        if (i % 4 == 0) {
            t["critical_low"] = 40;
            t["critical_high"] = 400;
        }
        if (i % 40 != 0) {
            const int price = 50 + i % 300 + (i % 10 == 7 ? version : 0);
            t["price"] = price;
            if (i % 5 == 0) {
                t["discount_percent"] = 10;
                t["final_price"] = price * 0.9;
            } else {
                t["discount_percent"] = 0;
                t["final_price"] = price;
            }
        }
        t["code"] = "T" + std::to_string(i);
        t["aliases"] = "test " + std::to_string(i);
        if (i % 17 == 0)
            t["is_available"] = false;
        tests.push_back(std::move(t));
    }
    return Answer::json(Json{{"data", tests}});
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

// Notes when the network reply first handed something to the UI thread, when the
// catalogue last finished painting, and the longest event of the UI thread while measuring.
class WatchedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool uiThread = QThread::currentThread() == thread();
        const bool outermost = uiThread && depth_ == 0;
        const bool reply =
            uiThread && QByteArray(receiver->metaObject()->className()).startsWith("QNetworkReply");
        const qint64 start = clock.nsecsElapsed();
        if (reply && lastReply < 0)
            lastReply = start; // the first of the answer: its headers have arrived
        const bool listPaint = event->type() == QEvent::Paint && receiver->parent() &&
                               qobject_cast<zuvo::lab::catalog::TestList*>(receiver->parent());
        if (uiThread)
            ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        if (uiThread)
            --depth_;
        const qint64 end = clock.nsecsElapsed();
        if (listPaint &&
            static_cast<zuvo::lab::catalog::TestList*>(receiver->parent())->rows()->rowCount() > 0)
            lastListPaint = end;
        if (outermost && measuring)
            longest = std::max(longest, end - start);
        return handled;
    }

    QElapsedTimer clock;
    qint64 lastReply = -1;
    qint64 lastListPaint = -1;
    bool measuring = false;
    qint64 longest = 0;

private:
    int depth_ = 0;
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
    const QString testsPath = QStringLiteral("/provider/12/lab-tests");
    const Answer first = catalogue(0);
    QMetaObject::invokeMethod(
        &inThread,
        [&] {
            server = new StandInServer;
            server->on(QStringLiteral("GET"), QStringLiteral("/me"), me());
            server->on(QStringLiteral("GET"), testsPath, first);
            for (int id = 1; id <= kTests; ++id)
                server->on(QStringLiteral("PATCH"), testsPath + u'/' + QString::number(id),
                           Answer::json(Json{{"data", {{"id", id}}}}));
        },
        Qt::BlockingQueuedConnection);
    const QString baseUrl = server->baseUrl();
    std::printf("catalogue answer: %lld KiB, %d tests\n",
                static_cast<long long>(first.body.size() / 1024), kTests);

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

    kit::RouteTable table;
    table.routes = {{QStringLiteral("/"), [container](const kit::PageContext& page) {
                         return new zuvo::lab::LabCatalogScreen(*container, page);
                     }}};

    std::vector<double> firstFrames;
    for (int run = 0; run < runs; ++run) {
        kit::Router router(table, QStringLiteral("/"));
        auto* view = new kit::RouterView(&router);
        view->resize(1000, 900);
        app.lastReply = -1;
        app.lastListPaint = -1;
        view->show();
        if (!runUntil([&] { return app.lastListPaint >= 0; }, std::chrono::seconds(20))) {
            std::fprintf(stderr, "the catalogue was not painted\n");
            return 1;
        }
        firstFrames.push_back(double(app.lastListPaint - app.lastReply) / 1e6);
        delete view;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The catalogue is dropped with its last watcher, so every run loads it afresh.
        runUntil([] { return false; }, std::chrono::milliseconds(50));
    }

    // Saves on one page, each followed by the reload of the whole catalogue.
    kit::Router router(table, QStringLiteral("/"));
    auto* view = new kit::RouterView(&router);
    view->resize(1000, 900);
    view->show();
    auto* screen = view->findChild<zuvo::lab::LabCatalogScreen*>();
    if (!runUntil([&] { return screen->list() && app.lastListPaint >= 0; },
                  std::chrono::seconds(20))) {
        std::fprintf(stderr, "the catalogue was not painted\n");
        return 1;
    }
    zuvo::lab::catalog::TestList* list = screen->list();
    runUntil([&] { return list->verticalScrollBar()->maximum() > 60'000; },
             std::chrono::seconds(5));
    list->verticalScrollBar()->setValue(60'000);
    runUntil([] { return false; }, std::chrono::milliseconds(100));

    std::vector<double> stalls;
    std::vector<double> totals;
    int kept = 0;
    for (int run = 1; run <= runs; ++run) {
        const Answer next = catalogue(run);
        QMetaObject::invokeMethod(
            &inThread, [&] { server->on(QStringLiteral("GET"), testsPath, next); },
            Qt::BlockingQueuedConnection);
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
            std::chrono::seconds(5));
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
        app.longest = 0;
        app.measuring = true;
        const qint64 start = app.clock.nsecsElapsed();
        save->click();
        if (!runUntil(
                [&] {
                    return list->rows()->record(changedRow).subtitle() != before &&
                           app.lastListPaint > start;
                },
                std::chrono::seconds(20))) {
            std::fprintf(stderr, "the reload did not arrive\n");
            return 1;
        }
        // Let the last paint of the new rows go through too.
        runUntil([] { return false; }, std::chrono::milliseconds(30));
        app.measuring = false;
        stalls.push_back(double(app.longest) / 1e6);
        totals.push_back(double(app.lastListPaint - start) / 1e6);
        if (list->verticalScrollBar()->value() == scrolled &&
            list->indexAt(QPoint(list->viewport()->width() / 2, 20)) == top)
            ++kept;
        runUntil([] { return false; }, std::chrono::milliseconds(50));
    }

    report("first frame with the catalogue after its answer", firstFrames);
    report("longest UI-thread stall from a save through the reload of 1,500 tests", stalls);
    report("from the press of save until the reloaded rows are painted", totals);
    std::printf("scroll position and top row kept after %d of %d reloads\n", kept, runs);

    delete view;
    delete container;
    QMetaObject::invokeMethod(
        &inThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
