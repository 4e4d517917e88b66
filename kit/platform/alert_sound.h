#pragma once

namespace kit {

// The system's short alert sound.
class AlertSound {
public:
    virtual ~AlertSound() = default;
    virtual void play() = 0;
};

// Counts the sounds instead of playing them (tests).
class FakeAlertSound final : public AlertSound {
public:
    void play() override { ++plays_; }
    int plays() const { return plays_; }

private:
    int plays_ = 0;
};

} // namespace kit
