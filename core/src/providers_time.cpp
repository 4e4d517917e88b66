/*
 * Supplies the system clock and event loop timers through factories that need no other provider.
 */
#include "core/src/providers_time.h"

namespace zuvo {

const kit::Provider<std::shared_ptr<kit::Clock>> clockProvider{
    [](kit::Ref&) { return kit::systemClock(); }};

const kit::Provider<std::shared_ptr<kit::DebounceTimers>> debounceTimersProvider{
    [](kit::Ref&) { return kit::eventLoopTimers(); }};

} // namespace zuvo
