/*
 * Runs a callback after a quiet delay, either on Qt's event loop or on a clock that tests move by
 * hand. Both kinds of timer hold at most one callback, which a new start replaces. The fake timers
 * share one State with their factory: a timer enters itself there when built and leaves when
 * destroyed, and elapse() searches that list for what falls due. Timers co-own the State, so they
 * may outlive the factory.
 */
#include "kit/platform/debounce_timer.h"

#include <QtCore/QTimer>

#include <algorithm>

namespace kit {

namespace {

class EventLoopTimer final : public DebounceTimer {
public:
    EventLoopTimer() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] {
            // Moved out first: the callback may start the timer again.
            auto callback = std::move(callback_);
            // A moved-from std::function has an unspecified value, so it is emptied by hand.
            callback_ = nullptr;
            if (callback)
                callback();
        });
    }

    void start(std::chrono::milliseconds delay, std::function<void()> callback) override {
        callback_ = std::move(callback);
        // Starting a running QTimer restarts it, so the earlier deadline is gone.
        timer_.start(delay);
    }
    void cancel() override {
        timer_.stop();
        callback_ = nullptr;
    }
    bool isPending() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> callback_;
};

class EventLoopTimers final : public DebounceTimers {
public:
    std::unique_ptr<DebounceTimer> create() override { return std::make_unique<EventLoopTimer>(); }
};

} // namespace

std::shared_ptr<DebounceTimers> eventLoopTimers() {
    return std::make_shared<EventLoopTimers>();
}

class FakeTimer;

struct FakeDebounceTimers::State {
    std::chrono::milliseconds now{0};
    std::chrono::milliseconds lastDelay{0};
    std::vector<FakeTimer*> timers;
};

class FakeTimer final : public DebounceTimer {
public:
    explicit FakeTimer(std::shared_ptr<FakeDebounceTimers::State> state)
        : state_(std::move(state)) {
        state_->timers.push_back(this);
    }
    ~FakeTimer() override { std::erase(state_->timers, this); }

    void start(std::chrono::milliseconds delay, std::function<void()> callback) override {
        // Started at 100 ms with a delay of 300 ms, it falls due at 400 ms.
        due_ = state_->now + delay;
        callback_ = std::move(callback);
        state_->lastDelay = delay;
    }
    void cancel() override { callback_ = nullptr; }
    bool isPending() const override { return static_cast<bool>(callback_); }

    std::chrono::milliseconds due() const { return due_; }
    void fire() {
        // isPending() looks at callback_, so it is emptied before the call: a start made inside
        // the callback then stays pending, and the callback may even destroy this timer, as no
        // member is touched afterwards.
        auto callback = std::move(callback_);
        callback_ = nullptr;
        callback();
    }

private:
    std::shared_ptr<FakeDebounceTimers::State> state_;
    std::chrono::milliseconds due_{0};
    std::function<void()> callback_;
};

FakeDebounceTimers::FakeDebounceTimers() : state_(std::make_shared<State>()) {}
FakeDebounceTimers::~FakeDebounceTimers() = default;

std::unique_ptr<DebounceTimer> FakeDebounceTimers::create() {
    return std::make_unique<FakeTimer>(state_);
}

void FakeDebounceTimers::elapse(std::chrono::milliseconds by) {
    const auto end = state_->now + by;
    for (;;) {
        // The earliest due timer; a callback may start, cancel or destroy timers.
        FakeTimer* next = nullptr;
        for (FakeTimer* timer : state_->timers) {
            // On equal due times the timer created first wins. The search begins anew after each
            // firing: with timers due at 50 and 80, a callback at 50 that starts one for 20 ms
            // sees it fire at 70, before the other.
            if (timer->isPending() && timer->due() <= end && (!next || timer->due() < next->due()))
                next = timer;
        }
        if (!next)
            break;
        // A negative delay gives a due time in the past, which must not turn the clock back.
        state_->now = std::max(state_->now, next->due());
        next->fire();
    }
    state_->now = end;
}

int FakeDebounceTimers::pending() const {
    return static_cast<int>(std::ranges::count_if(
        state_->timers, [](const FakeTimer* timer) { return timer->isPending(); }));
}

std::chrono::milliseconds FakeDebounceTimers::lastDelay() const {
    return state_->lastDelay;
}

} // namespace kit
