#pragma once

#include <QtCore/QDateTime>

#include <chrono>
#include <memory>

namespace kit {

// The wall clock: what the system's "now" is, in local time.
class Clock {
public:
    virtual ~Clock() = default;
    // Now, in local time.
    virtual QDateTime now() const = 0;
    // Now, in microseconds since the Unix epoch.
    virtual qint64 microsSinceEpoch() const = 0;
};

// The system's clock.
std::shared_ptr<Clock> systemClock();

// Test double: stands still until the test sets or advances it.
class FakeClock final : public Clock {
public:
    // Starts at the given local time, to the microsecond.
    explicit FakeClock(QDateTime start, qint64 extraMicros = 0);

    QDateTime now() const override;
    qint64 microsSinceEpoch() const override { return micros_; }

    void set(const QDateTime& time);
    void advance(std::chrono::microseconds by) { micros_ += by.count(); }

private:
    qint64 micros_;
};

} // namespace kit
