#pragma once

#include "kit/platform/clock.h"
#include "kit/platform/debounce_timer.h"
#include "kit/state/provider.h"

#include <memory>

// The clock and the timers of the screens; tests override them with kit::FakeClock and
// kit::FakeDebounceTimers.
namespace zuvo {

extern const kit::Provider<std::shared_ptr<kit::Clock>> clockProvider;
extern const kit::Provider<std::shared_ptr<kit::DebounceTimers>> debounceTimersProvider;

} // namespace zuvo
