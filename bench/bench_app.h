#pragma once

// What the benchmarks of the signed-in application share: pages of orders as the inbox receives
// them (the orders themselves in bench_orders.h), the stand-in server on a thread of its own (so
// that only the client's work runs on the UI thread), the root container signed in as the owner
// of laboratory 12, the event loop run as the application runs it, and the UI thread's events
// timed one by one.

#include "bench/bench_orders.h"
#include "bench/bench_support.h"
#include "core/src/api/api_client.h"
#include "core/src/api/token_storage.h"
#include "core/src/json/json.h"
#include "core/src/providers.h"
#include "kit/platform/alert_sound.h"
#include "kit/platform/app_lifecycle.h"
#include "kit/platform/color_scheme.h"
#include "kit/platform/fake_secure_storage.h"
#include "kit/router/route_table.h"
#include "kit/state/provider_container.h"
#include "lab/features/shell/shell_screen.h"
#include "lab/main/app_look.h"
#include "lab/main/lab_overrides.h"
#include "lab/session/session_provider.h"
#include "tests/support/core/stand_in_server.h"
#include "ui/src/common/fonts.h"
#include "ui/src/shell/shell_facilities.h"

#include <QtCore/QEventLoop>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace bench {

using zuvo::Json;
using zuvo::test::Answer;
using zuvo::test::StandInServer;

// The first page of n new orders; orders whose number is in changed have another status and
// update time, as a reload that brings some changed orders sees them. Every page of a process
// is dated from one instant, so that two pages differ only where they are meant to.
inline Answer orderPage(int n, int firstId = 70'000, const char* status = "pending",
                        const std::vector<int>& changed = {}) {
    static const QDateTime now = QDateTime::currentDateTime();
    Json data = Json::array();
    for (int i = 0; i < n; ++i) {
        data.push_back(newOrder(i, now, {.firstId = firstId, .status = status}));
        if (std::find(changed.begin(), changed.end(), i) != changed.end()) {
            data.back()["updated_at"] = stamp(now.addSecs(5));
            data.back()["notes"] = "اتصل المريض لتأكيد الموعد";
        }
    }
    return Answer::json(
        Json{{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", n}}}});
}

// The owner of laboratory 12, as /me answers.
inline Answer me() {
    return Answer::json(labOwner());
}

// The stand-in server, living in a thread of its own.
class ServerThread {
public:
    ServerThread() {
        thread_.start();
        inThread_.moveToThread(&thread_);
        run([this] { server_ = new StandInServer; });
    }
    ~ServerThread() {
        run([this] { delete server_; });
        thread_.quit();
        thread_.wait();
    }
    void on(const QString& method, const QString& path, const Answer& answer) {
        scripted_.insert(method + u' ' + path);
        run([&] { server_->on(method, path, answer); });
    }
    void get(const QString& path, const Answer& answer) { on(QStringLiteral("GET"), path, answer); }
    QString baseUrl() const { return server_->baseUrl(); }

    // The requests received so far, and those of them from the index first on.
    qsizetype requestCount() {
        qsizetype count = 0;
        run([&] { count = server_->requests().size(); });
        return count;
    }
    QList<zuvo::test::RecordedRequest> requestsFrom(qsizetype first) {
        QList<zuvo::test::RecordedRequest> taken;
        run([&] { taken = server_->requests().mid(first); });
        return taken;
    }
    // Whether on() scripted an answer for the request (else the server answered 404).
    bool scripted(const zuvo::test::RecordedRequest& request) const {
        QStringList pairs;
        for (const auto& [name, value] : request.query)
            pairs.append(name + u'=' + value);
        const QString key = request.method + u' ' + request.path;
        return scripted_.contains(key) ||
               (request.rawQuery && scripted_.contains(key + u'?' + pairs.join(u'&')));
    }

private:
    void run(const std::function<void()>& work) {
        QMetaObject::invokeMethod(&inThread_, work, Qt::BlockingQueuedConnection);
    }

    QThread thread_;
    QObject inThread_;
    StandInServer* server_ = nullptr;
    QSet<QString> scripted_; // "METHOD path"
};

// The laboratory's root container on the server at baseUrl with a stored token (so the session
// restores signed in), the alert sound and the lifecycle as doubles, and more overrides.
inline std::unique_ptr<kit::ProviderContainer>
signedInContainer(const QString& baseUrl, std::vector<kit::Override> more = {}) {
    auto storage = std::make_shared<kit::FakeSecureStorage>();
    storage->values.insert(QString::fromUtf16(zuvo::lab::kLabTokenKey), QStringLiteral("bench"));
    std::vector<kit::Override> overrides = zuvo::lab::labOverrides();
    overrides.push_back(zuvo::secureStorageProvider.overrideWithValue(
        std::shared_ptr<kit::SecureStorage>(storage)));
    overrides.push_back(zuvo::apiClientProvider.overrideWith([baseUrl](kit::Ref& ref) {
        return std::make_shared<zuvo::ApiClient>(ref.watch(zuvo::tokenStorageProvider), baseUrl);
    }));
    overrides.push_back(zuvo::alertSoundProvider.overrideWithValue(
        std::shared_ptr<kit::AlertSound>(std::make_shared<kit::FakeAlertSound>())));
    overrides.push_back(zuvo::appLifecycleProvider.overrideWithValue(
        std::shared_ptr<kit::AppLifecycle>(std::make_shared<kit::FakeAppLifecycle>())));
    for (kit::Override& o : more)
        overrides.push_back(std::move(o));
    return std::make_unique<kit::ProviderContainer>(std::move(overrides));
}

// Runs the event loop as the application does until done() holds or the time is up, asking done()
// every poll. (The test library's waits sleep 10 ms between passes, which would count as stalls.)
inline bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit,
                     std::chrono::milliseconds poll = std::chrono::milliseconds(2)) {
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(poll);
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    if (!done())
        loop.exec();
    return done();
}

// A poll of runUntil at every pass of the event loop: the loop never sleeps, and a time taken when
// done() holds ends with the event that made it hold.
inline constexpr std::chrono::milliseconds everyPass{0};

inline void runFor(std::chrono::milliseconds time) {
    (void)runUntil([] { return false; }, time);
}

// Signs the session in on the container's server and waits for its membership.
inline bool signIn(kit::ProviderContainer& container, std::chrono::milliseconds limit) {
    container.read(zuvo::lab::sessionProvider);
    if (runUntil([&] { return container.read(zuvo::lab::sessionProvider).membership.has_value(); },
                 limit))
        return true;
    std::fprintf(stderr, "the session did not sign in\n");
    return false;
}

// The root container of the owner of laboratory 12 on server, signed in; empty when the session did
// not sign in.
inline std::unique_ptr<kit::ProviderContainer> signedInOwner(ServerThread& server) {
    server.on(QStringLiteral("GET"), QStringLiteral("/me"), me());
    auto container = signedInContainer(server.baseUrl());
    if (!signIn(*container, std::chrono::seconds(10)))
        return nullptr;
    return container;
}

inline double clockMs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double percentile(std::vector<double> values, double p) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// Times each outermost event handled on the UI thread, in wall and in the thread's CPU time,
// and keeps the longest since the last take; watch, when set, sees every event after it ran.
class TimedApplication : public QApplication {
public:
    struct Longest {
        double wall = 0;
        double cpu = 0;
        std::string what; // the receiver's class and the event type of the longest in CPU time
        QEvent::Type wallType = QEvent::None; // the event type and the receiver's class of the
        const char* wallClass = "";           // longest in wall time
    };

    // An event of the UI thread once it was handled; outermost: it came from the event loop itself.
    struct Handled {
        QObject* receiver;     // may be gone: touch it only after events that leave it (a paint)
        const char* className; // the receiver's, taken before the event
        QEvent::Type type;
        bool outermost;
        double began; // CLOCK_MONOTONIC, ms
        double ended;
    };

    using QApplication::QApplication;

    std::function<void(const Handled&)> watch;

    bool notify(QObject* receiver, QEvent* event) override {
        const bool uiThread = QThread::currentThread() == thread();
        const bool outermost = uiThread && depth_ == 0;
        if (!outermost && !(uiThread && watch))
            return QApplication::notify(receiver, event);
        // Taken before: handling the event may delete its receiver.
        Handled seen{receiver,
                     receiver->metaObject()->className(),
                     event->type(),
                     outermost,
                     clockMs(CLOCK_MONOTONIC),
                     0};
        const double cpu = outermost ? clockMs(CLOCK_THREAD_CPUTIME_ID) : 0;
        ++depth_;
        const bool handled = QApplication::notify(receiver, event);
        --depth_;
        seen.ended = clockMs(CLOCK_MONOTONIC);
        if (outermost) {
            if (const double wall = seen.ended - seen.began; wall > longest_.wall) {
                longest_.wall = wall;
                longest_.wallType = seen.type;
                longest_.wallClass = seen.className;
            }
            if (const double used = clockMs(CLOCK_THREAD_CPUTIME_ID) - cpu; used > longest_.cpu) {
                longest_.cpu = used;
                longest_.what =
                    std::string(seen.className) + " event " + std::to_string(int(seen.type));
            }
        }
        if (watch)
            watch(seen);
        return handled;
    }
    Longest take() { return std::exchange(longest_, Longest{}); }

private:
    int depth_ = 0;
    Longest longest_;
};

// A screen's program without the application's look: right to left with the application's fonts.
inline void rightToLeftWithFonts(QApplication& app) {
    app.setLayoutDirection(Qt::RightToLeft);
    zuvo::loadAppFonts(dataDir());
}

// The application's settings and its light theme.
inline void lightApplication(QApplication& app) {
    zuvo::lab::prepareApplication(app, dataDir());
    zuvo::lab::applyTheme(app, kit::ColorScheme::Light);
}

// When the answers' network replies handed something to the UI thread and when a list last
// finished painting, from the events the UI thread handled: see() each of them.
struct AnswerToFrame {
    double firstReply = -1; // the start of the first reply event: its headers have arrived
    double lastReply = -1;  // the end of the last one
    double lastPaint = -1;  // the end of the last paint of a widget that shows() accepts
    std::function<bool(QWidget* painted)> shows;

    void reset() { firstReply = lastReply = lastPaint = -1; }
    // Resets, shows widget and waits for the first paint that shows() accepts.
    bool showUntilPainted(QWidget* widget, std::chrono::milliseconds limit) {
        reset();
        widget->show();
        return runUntil([this] { return lastPaint >= 0; }, limit, everyPass);
    }
    // One run of a first-frame benchmark: shows widget and adds to frames the time from the
    // answer's first event to the first paint that shows() accepts; false, saying what was not
    // painted, when none came within 20 s.
    bool runFirstFrame(QWidget* widget, std::vector<double>& frames, const char* what) {
        if (!showUntilPainted(widget, std::chrono::seconds(20))) {
            std::fprintf(stderr, "%s not painted\n", what);
            return false;
        }
        frames.push_back(lastPaint - firstReply);
        return true;
    }
    void see(const TimedApplication::Handled& event) {
        if (std::strncmp(event.className, "QNetworkReply", 13) == 0) {
            if (firstReply < 0 || event.began < firstReply)
                firstReply = event.began;
            lastReply = event.ended;
        }
        if (event.type == QEvent::Paint)
            if (auto* widget = qobject_cast<QWidget*>(event.receiver);
                widget && shows && shows(widget))
                lastPaint = event.ended;
    }
};

// The application of a first-frame benchmark: offscreen, right to left with the laboratory's
// fonts, its runs from the first argument (defaultRuns without one), and the clock of what it
// measures, seen, which follows every UI-thread event once watch() is called (after the sign-in,
// which is not measured).
struct FirstFrameBench {
    FirstFrameBench(int& argc, char** argv, int defaultRuns, std::function<bool(QWidget*)> shows)
        : app(offscreen(argc), argv), runs(runsArgument(argc, argv, defaultRuns)) {
        rightToLeftWithFonts(app);
        seen.shows = std::move(shows);
    }

    void watch() {
        app.watch = [this](const TimedApplication::Handled& event) { seen.see(event); };
    }

    TimedApplication app;
    const int runs;
    AnswerToFrame seen;

private:
    static int& offscreen(int& argc) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

// Routes whose pages are blank widgets, for screens that only need a router to push on.
inline kit::RouteTable blankRoutes(std::initializer_list<const char16_t*> paths) {
    kit::RouteTable table;
    for (const char16_t* path : paths)
        table.routes.push_back(
            {QString::fromUtf16(path), [](const kit::PageContext&) { return new QWidget; }});
    return table;
}

// Lays screen out over the whole of window, without margins.
inline void fill(QWidget& window, QWidget* screen) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(screen);
}

// Watches for the first frame that paints what shows(widget) holds once arrived is set: painted
// becomes the end of the next outermost event after such a paint.
inline std::function<void(const TimedApplication::Handled&)>
firstFrame(const double& arrived, double& painted, std::function<bool(QObject*)> shows) {
    return [&arrived, &painted, shows = std::move(shows),
            content = false](const TimedApplication::Handled& event) mutable {
        if (arrived < 0 || painted >= 0)
            return;
        if (!event.outermost && event.type == QEvent::Paint && shows(event.receiver))
            content = true;
        else if (event.outermost && content)
            painted = event.ended;
    };
}

} // namespace bench
