#include "tests/support/core/wait_until.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThreadPool>
#include <QtTest/QTest>

namespace zuvo::test {

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(predicate, int(scaledTimeout(timeout).count()));
}

bool eventsSettled(std::chrono::milliseconds timeout) {
    QThreadPool* pool = QThreadPool::globalInstance();
    // A few idle rounds in a row: each event run may post the next one.
    for (int idle = 0; idle < 3;) {
        if (!waitUntil([pool] { return pool->activeThreadCount() == 0; }, timeout))
            return false;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        idle = pool->activeThreadCount() == 0 ? idle + 1 : 0;
    }
    return true;
}

} // namespace zuvo::test
