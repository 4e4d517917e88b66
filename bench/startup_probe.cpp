// Loaded into a program by the start-up benchmark (LD_PRELOAD), so that the program itself runs
// unchanged: at the end of the first frame that paints a widget inside the one named
// $ZUVO_PROBE_PAGE (any widget when it is unset), prints
//   "painted <microseconds since the probe was loaded> rss <resident MiB>"
// and ends the process at once.

#include "bench/bench_support.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QObject>

#include <cstdio>
#include <cstdlib>

namespace {

QElapsedTimer& sinceLoad() {
    static QElapsedTimer timer;
    return timer;
}

// Started when the library is loaded, before the program's own start.
const bool started = [] {
    sinceLoad().start();
    return true;
}();

class Probe : public QObject {
public:
    explicit Probe(QObject* parent)
        : QObject(parent), page_(qEnvironmentVariable("ZUVO_PROBE_PAGE")) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_ && inPage(watched)) {
            seen_ = true;
            // After the event that paints: the rest of the frame is drawn and flushed first.
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("painted %lld rss %.2f\n",
                                static_cast<long long>(sinceLoad().nsecsElapsed() / 1000),
                                bench::residentMiB());
                    std::fflush(stdout);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool inPage(const QObject* object) const {
        if (page_.isEmpty())
            return true;
        for (; object; object = object->parent())
            if (object->objectName() == page_)
                return true;
        return false;
    }

    QString page_;
    bool seen_ = false;
};

void installProbe() {
    (void)started;
    qApp->installEventFilter(new Probe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
