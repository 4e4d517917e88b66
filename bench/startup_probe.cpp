// Loaded into a program by the start-up benchmark (LD_PRELOAD), so that the program itself runs
// unchanged: at the end of the program's first frame (whatever it paints), prints
//   "first <microseconds since the probe was loaded> rss <resident MiB>"
// and at the end of the first frame that paints a shown widget inside the one named
// $ZUVO_PROBE_PAGE (the first frame again when it is unset)
//   "painted <microseconds since the probe was loaded> rss <resident MiB>"
// and ends the process at once.

#include "bench/bench_support.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QWidget>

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
        if (event->type() != QEvent::Paint || painted_)
            return false;
        // A hidden page laid out or drawn ahead of being shown makes no frame.
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && !widget->isVisible())
            return false;
        const bool first = !first_;
        first_ = true;
        painted_ = inPage(watched);
        if (first || painted_) {
            // After the event that paints: the rest of the frame is drawn and flushed first.
            const bool last = painted_;
            QMetaObject::invokeMethod(
                this,
                [first, last] {
                    const long long at = sinceLoad().nsecsElapsed() / 1000;
                    const double rss = bench::residentMiB();
                    if (first)
                        std::printf("first %lld rss %.2f\n", at, rss);
                    if (last)
                        std::printf("painted %lld rss %.2f\n", at, rss);
                    std::fflush(stdout);
                    if (last)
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
    bool first_ = false;
    bool painted_ = false;
};

void installProbe() {
    (void)started;
    qApp->installEventFilter(new Probe(qApp));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installProbe)
