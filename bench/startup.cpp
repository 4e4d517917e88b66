// Start-up: from the start of the process to the first frame of the sign-in page, beside a bare
// Qt Widgets window with the same font (startup_bare_window, linked with Qt Widgets only), in
// one run. The parent starts each kind as a child process in turn (QT_QPA_PLATFORM=offscreen)
// and times it until the child reports the first paint event of its page; the child also
// reports the time from the start of main.
//
//   startup_bench [runs]        (default 15 runs of each kind)
//   startup_bench --child=signin --phases    (one start-up, with the time of each step)

#include "bench/bench_support.h"
#include "core/src/providers.h"
#include "kit/platform/fake_secure_storage.h"
#include "kit/state/provider_container.h"
#include "lab/main/app_look.h"
#include "lab/main/lab_overrides.h"
#include "lab/main/zuvo_lab_app.h"
#include "lab/session/session_provider.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <unicode/uclean.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using bench::dataDir;
using bench::median;

QElapsedTimer sinceMain;
bool showPhases = false;

// With --phases the child also reports when each step of its start-up ended.
void phase(const char* name) {
    if (showPhases)
        std::fprintf(stderr, "  %-34s %6.1f ms\n", name, double(sinceMain.nsecsElapsed()) / 1e6);
}

// Watches every event of the application and reports the first paint of the sign-in page or of
// any of its widgets, then ends the process.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_ && onSignInPage(watched)) {
            done_ = true;
            phase("first paint");
            std::printf("frame %lld\n", static_cast<long long>(sinceMain.nsecsElapsed() / 1000));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static bool onSignInPage(const QObject* object) {
        for (; object; object = object->parent()) {
            if (object->objectName() == u"staffLoginScreen")
                return true;
        }
        return false;
    }

    bool done_ = false;
};

// As the application starts: locale, translations, fonts, the root container with the
// laboratory's overrides (the token store in memory: no system keychain on a bench machine), the
// application object with its theme and router, which shows the sign-in page once the session has
// restored signed out.
int signInPage(int argc, char** argv) {
    QApplication app(argc, argv);
    phase("QApplication");
    UErrorCode status = U_ZERO_ERROR;
    u_init(&status);
    phase("ICU data");
    zuvo::lab::prepareApplication(app, dataDir());
    phase("locale, translations, fonts");

    FirstFrame probe;
    app.installEventFilter(&probe);
    std::vector<kit::Override> overrides = zuvo::lab::labOverrides();
    overrides.push_back(zuvo::secureStorageProvider.overrideWithValue(
        std::shared_ptr<kit::SecureStorage>(std::make_shared<kit::FakeSecureStorage>())));
    kit::ProviderContainer container(std::move(overrides));
    zuvo::lab::ZuvoLabApp root(container,
                               std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light));
    phase("container, application object, theme");
    root.resize(1366, 820);
    root.show();
    phase("window shown");

    bool restored = false;
    const kit::Subscription session = container.listen(
        zuvo::lab::sessionProvider, &root,
        [&] {
            if (!restored && container.read(zuvo::lab::sessionProvider).status ==
                                 zuvo::SessionStatus::signedOut) {
                restored = true;
                phase("session restored");
            }
        },
        true);
    return app.exec();
}

struct Run {
    double total = 0;  // ms, process start to first frame
    double inMain = 0; // ms, main to first frame
};

// kind "bare": the baseline program; "signin": this program as the sign-in page.
Run runChild(const QString& kind) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    if (kind == u"bare")
        child.start(QCoreApplication::applicationDirPath() + QStringLiteral("/startup_bare_window"),
                    {});
    else
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child=") + kind});
    Run run;
    while (child.waitForReadyRead(30000)) {
        const QByteArray line = child.readLine().trimmed();
        if (line.startsWith("frame ")) {
            run.total = double(clock.nsecsElapsed()) / 1e6;
            run.inMain = line.mid(6).toDouble() / 1000.0;
            break;
        }
    }
    child.waitForFinished(30000);
    return run;
}

} // namespace

int main(int argc, char** argv) {
    sinceMain.start();
    for (int i = 1; i < argc; ++i)
        showPhases = showPhases || std::strcmp(argv[i], "--phases") == 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--child=signin") == 0)
            return signInPage(argc, argv);
    }

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    std::vector<double> bareTotal, bareMain, signInTotal, signInMain;
    runChild(QStringLiteral("bare")); // warms the file cache
    runChild(QStringLiteral("signin"));
    for (int i = 0; i < runs; ++i) {
        const Run bare = runChild(QStringLiteral("bare"));
        const Run signIn = runChild(QStringLiteral("signin"));
        bareTotal.push_back(bare.total);
        bareMain.push_back(bare.inMain);
        signInTotal.push_back(signIn.total);
        signInMain.push_back(signIn.inMain);
    }
    const auto lowest = [](const std::vector<double>& v) {
        return *std::min_element(v.begin(), v.end());
    };
    std::printf("first frame after %d runs of each (ms)   process start        main\n", runs);
    std::printf("                                          median  fastest  median  fastest\n");
    std::printf("bare window with the font                 %6.1f  %6.1f   %6.1f  %6.1f\n",
                median(bareTotal), lowest(bareTotal), median(bareMain), lowest(bareMain));
    std::printf("sign-in page                              %6.1f  %6.1f   %6.1f  %6.1f\n",
                median(signInTotal), lowest(signInTotal), median(signInMain), lowest(signInMain));
    std::printf("ratio                                     %6.2fx %6.2fx  %6.2fx %6.2fx\n",
                median(signInTotal) / median(bareTotal), lowest(signInTotal) / lowest(bareTotal),
                median(signInMain) / median(bareMain), lowest(signInMain) / lowest(bareMain));
    return 0;
}
