#pragma once

namespace kit {

// The system's short alert sound.
class AlertSound {
public:
    virtual ~AlertSound() = default;
    virtual void play() = 0;
};

// Counts the sounds instead of playing them (tests).
class RecordingAlertSound final : public AlertSound {
public:
    void play() override { ++m_plays; }
    int plays() const { return m_plays; }

private:
    int m_plays = 0;
};

} // namespace kit
