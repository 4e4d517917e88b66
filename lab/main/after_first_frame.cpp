#include "lab/main/after_first_frame.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace zuvo::lab {

namespace {

// Watches every event of the application until a widget of the window paints: the first frame
// is drawn inside the window's expose or update request, so the work is queued after it.
class FirstFrameWatcher : public QObject {
public:
    FirstFrameWatcher(QWidget* window, std::function<void()> work,
                      std::chrono::milliseconds fallback)
        : QObject(window), window_(window), work_(std::move(work)) {
        qApp->installEventFilter(this);
        QTimer::singleShot(fallback, this, [this] { run(); });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !queued_) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == window_) {
                queued_ = true;
                qApp->removeEventFilter(this);
                QMetaObject::invokeMethod(
                    this, [this] { run(); }, Qt::QueuedConnection);
            }
        }
        return false;
    }

private:
    void run() {
        if (!work_)
            return;
        qApp->removeEventFilter(this);
        std::function<void()> work = std::exchange(work_, nullptr);
        work();
    }

    QPointer<QWidget> window_;
    std::function<void()> work_;
    bool queued_ = false;
};

} // namespace

QObject* afterFirstFrame(QWidget* window, std::function<void()> work,
                         std::chrono::milliseconds fallback) {
    return new FirstFrameWatcher(window, std::move(work), fallback);
}

} // namespace zuvo::lab
