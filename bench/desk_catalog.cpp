// The desk with a catalogue of 1,500 tests and 100 panels: how long after the catalogue's answer
// reaches the UI thread the first frame with the catalogue is painted, and how long one
// keystroke in the test search takes until the list is painted again (50 keystrokes: letters
// that narrow the list and backspaces that widen it again). The stand-in server answers from a
// thread of its own; the answer is decoded and read on Qt's thread pool as in the application.
//
//   desk_catalog_bench [runs]    (default 9 first frames)

#include "bench/bench_support.h"
#include "core/src/api/api_client.h"
#include "core/src/api/token_storage.h"
#include "core/src/json/json.h"
#include "core/src/providers.h"
#include "kit/platform/fake_secure_storage.h"
#include "kit/router/router.h"
#include "kit/state/provider_container.h"
#include "kit/widgets/router_view.h"
#include "lab/features/desk/desk_catalog_list.h"
#include "lab/features/desk/desk_screen.h"
#include "lab/session/session_provider.h"
#include "tests/support/core/stand_in_server.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/form_field.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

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
constexpr int kPanels = 100;

Answer catalog() {
    const char* names[] = {"صورة دم كاملة", "سكر صائم", "وظائف كبد", "Vitamin D",
                           "TSH",           "Ferritin", "مزرعة بول", "دهون ثلاثية"};
    Json tests = Json::array();
    for (int i = 1; i <= kTests; ++i)
        tests.push_back({{"id", i},
                         {"name", std::string(names[i % 8]) + " " + std::to_string(i)},
                         {"code", "T" + std::to_string(i)},
                         {"aliases", Json::array({"test " + std::to_string(i)})},
                         {"price", i % 50 ? Json(50 + i % 300) : Json()}});
    Json panels = Json::array();
    for (int i = 1; i <= kPanels; ++i)
        panels.push_back({{"id", i},
                          {"name", "باقة " + std::to_string(i)},
                          {"code", "P" + std::to_string(i)},
                          {"price", std::to_string(300 + i)}});
    Json companies = Json::array();
    for (int i = 1; i <= 10; ++i)
        companies.push_back({{"id", i},
                             {"name", "شركة " + std::to_string(i)},
                             {"discount_percent", 10},
                             {"cover_percent", 80},
                             {"grades", Json::array({{{"name", "A"}, {"cover_percent", 90}}})}});
    return Answer::json(Json{{"tests", tests}, {"panels", panels}, {"companies", companies}});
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

// Notes when the network replies last handed something to the UI thread and when the
// catalogue list last finished painting.
class WatchedApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool reply =
            QThread::currentThread() == thread() &&
            QByteArray(receiver->metaObject()->className()).startsWith("QNetworkReply");
        const bool listPaint = event->type() == QEvent::Paint && receiver->parent() &&
                               qobject_cast<zuvo::lab::CatalogList*>(receiver->parent());
        const bool handled = QApplication::notify(receiver, event);
        if (reply)
            lastReply = clock.nsecsElapsed();
        if (listPaint) {
            auto* list = static_cast<zuvo::lab::CatalogList*>(receiver->parent());
            if (list->rows()->rowCount() > 0 || anyPaint)
                lastListPaint = clock.nsecsElapsed();
        }
        return handled;
    }

    QElapsedTimer clock;
    qint64 lastReply = -1;
    qint64 lastListPaint = -1;
    bool anyPaint = false; // an empty list's paint counts too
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
    const Answer answer = catalog();
    QMetaObject::invokeMethod(
        &inThread,
        [&] {
            server = new StandInServer;
            server->on(QStringLiteral("GET"), QStringLiteral("/me"), me());
            server->on(QStringLiteral("GET"), QStringLiteral("/provider/12/lab-desk/catalog"),
                       answer);
        },
        Qt::BlockingQueuedConnection);
    const QString baseUrl = server->baseUrl();
    std::printf("catalogue answer: %lld KiB, %d tests, %d panels\n",
                static_cast<long long>(answer.body.size() / 1024), kTests, kPanels);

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
    std::vector<double> keystrokes;
    for (int run = 0; run < runs; ++run) {
        kit::RouteTable table;
        table.routes = {{QStringLiteral("/"), [container](const kit::PageContext& page) {
                             return zuvo::lab::deskPage(*container, page);
                         }}};
        kit::Router router(std::move(table), QStringLiteral("/"));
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

        if (run == 0) {
            auto* search = view->findChild<zuvo::FormField*>(QStringLiteral("search"));
            auto* list = view->findChild<zuvo::lab::CatalogList*>();
            QLineEdit* input = search->input();
            input->setFocus();
            const QString typed = QStringLiteral(u"test 1234");
            app.anyPaint = true;
            int length = 0;
            for (int k = 0; k < 50; ++k) {
                // Narrow letter by letter, then widen back to the whole list, and again.
                const bool back = (k / 9) % 2 == 1;
                QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backspace : Qt::Key_A,
                                Qt::NoModifier, back ? QString() : typed.mid(length, 1));
                QKeyEvent release(QEvent::KeyRelease, back ? Qt::Key_Backspace : Qt::Key_A,
                                  Qt::NoModifier, back ? QString() : typed.mid(length, 1));
                app.lastListPaint = -1;
                const qint64 start = app.clock.nsecsElapsed();
                QApplication::sendEvent(input, &press);
                QApplication::sendEvent(input, &release);
                length += back ? -1 : 1;
                list->viewport()->update();
                if (!runUntil([&] { return app.lastListPaint >= 0; }, std::chrono::seconds(5))) {
                    std::fprintf(stderr, "the list was not painted after a keystroke\n");
                    return 1;
                }
                keystrokes.push_back(double(app.clock.nsecsElapsed() - start) / 1e6);
            }
        }
        app.anyPaint = false;
        delete view;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The catalogue is dropped with its last watcher, so every run loads it afresh.
        runUntil([] { return false; }, std::chrono::milliseconds(50));
    }
    report("first frame with the catalogue after its answer", firstFrames);
    report("one keystroke in the test search until the list is painted", keystrokes);

    delete container;
    QMetaObject::invokeMethod(
        &inThread, [&] { delete server; }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
    return 0;
}
