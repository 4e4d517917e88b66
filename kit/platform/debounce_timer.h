#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

// A one-shot timer that a new start replaces: the callback runs once, after the last start's
// delay has passed with no further start or cancel.
class DebounceTimer {
public:
    virtual ~DebounceTimer() = default;
    // Cancels what is pending and waits the delay anew.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// Makes the timers of the screens; one per screen that needs it. A timer never fires after it
// was destroyed.
class DebounceTimers {
public:
    virtual ~DebounceTimers() = default;
    virtual std::unique_ptr<DebounceTimer> create() = 0;
};

// Timers on the event loop of the calling thread.
std::shared_ptr<DebounceTimers> eventLoopTimers();

// Test double: time passes only when the test says so.
class FakeDebounceTimers final : public DebounceTimers {
public:
    FakeDebounceTimers();
    ~FakeDebounceTimers() override;

    std::unique_ptr<DebounceTimer> create() override;

    // Lets the time pass and runs every callback that falls due, in the order they fall due.
    void elapse(std::chrono::milliseconds by);
    // How many of the living timers are pending.
    int pending() const;
    // The delay of the latest start of any timer; zero before the first.
    std::chrono::milliseconds lastDelay() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kit
