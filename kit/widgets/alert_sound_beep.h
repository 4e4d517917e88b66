#pragma once

#include "kit/platform/alert_sound.h"

namespace kit {

// The toolkit's beep: the system's default alert sound where the platform has one.
class BeepAlertSound final : public AlertSound {
public:
    void play() override;
};

} // namespace kit
