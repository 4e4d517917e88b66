#include "lab/main/after_first_frame.h"

#include "kit/state/provider_container.h"
#include "kit/state/subscription.h"
#include "lab/session/session_provider.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QWidget>

namespace zuvo::lab {

namespace {

QEvent::Type runEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

// Watches every event of the application until a widget of the window paints: the first frame
// is drawn inside the window's expose or update request, so the work is posted after it. While
// not armed, frames do not count.
class FirstFrameWatcher : public QObject {
public:
    FirstFrameWatcher(QWidget* window, std::function<void()> work,
                      std::chrono::milliseconds fallback, bool armed)
        : QObject(window), window_(window), work_(std::move(work)), armed_(armed) {
        qApp->installEventFilter(this);
        QTimer::singleShot(fallback, this, [this] { run(); });
    }

    void arm() { armed_ = true; }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed_ && event->type() == QEvent::Paint && !queued_) {
            auto* widget = qobject_cast<QWidget*>(watched);
            if (widget && widget->window() == window_) {
                queued_ = true;
                qApp->removeEventFilter(this);
                // Behind every event already waiting, also those that the frame posted.
                QCoreApplication::postEvent(this, new QEvent(runEvent()), Qt::LowEventPriority);
            }
        }
        return false;
    }

    bool event(QEvent* event) override {
        if (event->type() != runEvent())
            return QObject::event(event);
        run();
        return true;
    }

    kit::Subscription session;

private:
    void run() {
        if (!work_)
            return;
        qApp->removeEventFilter(this);
        session.close();
        std::function<void()> work = std::exchange(work_, nullptr);
        work();
    }

    QPointer<QWidget> window_;
    std::function<void()> work_;
    bool armed_ = false;
    bool queued_ = false;
};

// Runs its steps one per turn while the session is loading.
class LandingSteps : public QObject {
public:
    LandingSteps(kit::ProviderContainer& container, QObject* parent,
                 std::vector<std::function<void()>> steps)
        : QObject(parent), container_(container), steps_(std::move(steps)) {}

    // Runs the next step unless the session has landed, and posts the one after behind every
    // event then waiting.
    void next() {
        if (next_ >= steps_.size() ||
            container_.read(sessionProvider).status != SessionStatus::loading) {
            steps_.clear();
            return;
        }
        steps_[next_++]();
        QCoreApplication::postEvent(this, new QEvent(runEvent()), Qt::LowEventPriority);
    }

    bool event(QEvent* event) override {
        if (event->type() != runEvent())
            return QObject::event(event);
        next();
        return true;
    }

private:
    kit::ProviderContainer& container_;
    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
};

} // namespace

QObject* afterFirstFrame(QWidget* window, std::function<void()> work,
                         std::chrono::milliseconds fallback) {
    return new FirstFrameWatcher(window, std::move(work), fallback, true);
}

QObject* afterLandingFrame(kit::ProviderContainer& container, QWidget* window,
                           std::function<void()> work, std::chrono::milliseconds fallback) {
    auto* watcher = new FirstFrameWatcher(window, std::move(work), fallback, false);
    const auto landed = [&container] {
        return container.read(sessionProvider).status != SessionStatus::loading;
    };
    if (landed()) {
        watcher->arm();
        return watcher;
    }
    // Armed inside the change: the router shows the page the session lands on within the same
    // change, before any frame, so no later frame of the splash counts.
    watcher->session = container.listen(sessionProvider, watcher, [watcher, landed] {
        if (!landed())
            return;
        watcher->arm();
        watcher->session.close();
    });
    return watcher;
}

QObject* whileLanding(kit::ProviderContainer& container, QWidget* window,
                      std::vector<std::function<void()>> steps) {
    auto* runner = new LandingSteps(container, window, std::move(steps));
    afterFirstFrame(window, [runner = QPointer<LandingSteps>(runner)] {
        if (runner)
            runner->next();
    });
    return runner;
}

} // namespace zuvo::lab
