#include "tests/support/core/time_scale.h"

#include <QtCore/QThread>

#include <algorithm>
#include <cstdlib>

#if defined(Q_OS_UNIX)
#include <stdlib.h> // getloadavg
#endif

namespace zuvo::test {

namespace {

double timeScale() {
    if (const char* set = std::getenv("ZUVO_TEST_TIME_SCALE")) {
        const double scale = std::atof(set);
        if (scale > 0)
            return scale;
    }
    double load = 0;
#if defined(Q_OS_UNIX)
    if (getloadavg(&load, 1) != 1)
        load = 0;
#endif
    const int cores = std::max(1, QThread::idealThreadCount());
    return std::clamp(load / cores, 1.0, 4.0);
}

} // namespace

std::chrono::milliseconds scaledTimeout(std::chrono::milliseconds limit) {
    // Once per test program, so that the limits of one test keep their proportions.
    static const double scale = timeScale();
    return std::chrono::milliseconds(qint64(double(limit.count()) * scale));
}

} // namespace zuvo::test
