#include "kit/platform/debounce_timer.h"

#include <QtCore/QTimer>

#include <algorithm>

namespace kit {

namespace {

class EventLoopTimer final : public DebounceTimer {
public:
    EventLoopTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            // Moved out first: the callback may start the timer again.
            auto callback = std::move(m_callback);
            m_callback = nullptr;
            if (callback)
                callback();
        });
    }

    void start(std::chrono::milliseconds delay, std::function<void()> callback) override {
        m_callback = std::move(callback);
        m_timer.start(delay);
    }
    void cancel() override {
        m_timer.stop();
        m_callback = nullptr;
    }
    bool isPending() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_callback;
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
        : m_state(std::move(state)) {
        m_state->timers.push_back(this);
    }
    ~FakeTimer() override { std::erase(m_state->timers, this); }

    void start(std::chrono::milliseconds delay, std::function<void()> callback) override {
        m_due = m_state->now + delay;
        m_callback = std::move(callback);
        m_state->lastDelay = delay;
    }
    void cancel() override { m_callback = nullptr; }
    bool isPending() const override { return static_cast<bool>(m_callback); }

    std::chrono::milliseconds due() const { return m_due; }
    void fire() {
        auto callback = std::move(m_callback);
        m_callback = nullptr;
        callback();
    }

private:
    std::shared_ptr<FakeDebounceTimers::State> m_state;
    std::chrono::milliseconds m_due{0};
    std::function<void()> m_callback;
};

FakeDebounceTimers::FakeDebounceTimers() : m_state(std::make_shared<State>()) {}
FakeDebounceTimers::~FakeDebounceTimers() = default;

std::unique_ptr<DebounceTimer> FakeDebounceTimers::create() {
    return std::make_unique<FakeTimer>(m_state);
}

void FakeDebounceTimers::elapse(std::chrono::milliseconds by) {
    const auto end = m_state->now + by;
    for (;;) {
        // The earliest due timer; a callback may start, cancel or destroy timers.
        FakeTimer* next = nullptr;
        for (FakeTimer* timer : m_state->timers) {
            if (timer->isPending() && timer->due() <= end && (!next || timer->due() < next->due()))
                next = timer;
        }
        if (!next)
            break;
        m_state->now = std::max(m_state->now, next->due());
        next->fire();
    }
    m_state->now = end;
}

int FakeDebounceTimers::pending() const {
    return static_cast<int>(std::ranges::count_if(
        m_state->timers, [](const FakeTimer* timer) { return timer->isPending(); }));
}

std::chrono::milliseconds FakeDebounceTimers::lastDelay() const {
    return m_state->lastDelay;
}

} // namespace kit
