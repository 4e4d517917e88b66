#include "kit/platform/clock.h"

#include <chrono>

namespace kit {

namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 microsSinceEpoch() const override {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }
};

} // namespace

std::shared_ptr<Clock> systemClock() {
    return std::make_shared<SystemClock>();
}

FakeClock::FakeClock(QDateTime start, qint64 extraMicros)
    : micros_(start.toMSecsSinceEpoch() * 1000 + extraMicros) {}

QDateTime FakeClock::now() const {
    // Floor division, so that a time before the epoch keeps its millisecond.
    qint64 ms = micros_ / 1000;
    // Division truncates towards zero: -1500 gives -1 with remainder -500, and the step down makes
    // it -2.
    if (micros_ % 1000 < 0)
        --ms;
    return QDateTime::fromMSecsSinceEpoch(ms).toLocalTime();
}

// Drops the extra microseconds given at construction, as QDateTime holds only milliseconds.
void FakeClock::set(const QDateTime& time) {
    micros_ = time.toMSecsSinceEpoch() * 1000;
}

} // namespace kit
