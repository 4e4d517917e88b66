#pragma once

#include "kit/platform/clock.h"
#include "kit/platform/debounce_timer.h"
#include "kit/platform/position.h"
#include "kit/platform/url_opener.h"
#include "kit/state/provider.h"

#include <memory>

// The platform facilities that cannot run in a test. Tests override them with the doubles of
// kit/platform (FakeUrlOpener, FakeClock...); the pickers, which need widgets, are in
// ui/src/common (file_picker_provider.h, date_time_picker_provider.h).
namespace zuvo {

// Opens links with the system's default handler.
extern const kit::Provider<std::shared_ptr<kit::UrlOpener>> urlOpenerProvider;

// The device's location services (Qt Positioning); tests override it with FakePositionService.
extern const kit::Provider<std::shared_ptr<kit::PositionService>> positionServiceProvider;

// The wall clock and the screens' one-shot timers (the desk's lookup waits on one).
extern const kit::Provider<std::shared_ptr<kit::Clock>> clockProvider;
extern const kit::Provider<std::shared_ptr<kit::DebounceTimers>> debounceTimersProvider;

} // namespace zuvo
