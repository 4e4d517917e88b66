/*
 * Binds the link opener, location service, clock and timers to the system's implementations. The
 * factories ignore their Ref, so these providers depend on no other and can be overridden singly.
 */
#include "core/src/platform_providers.h"

namespace zuvo {

const kit::Provider<std::shared_ptr<kit::UrlOpener>> urlOpenerProvider{
    [](kit::Ref&) { return kit::systemUrlOpener(); }};

const kit::Provider<std::shared_ptr<kit::PositionService>> positionServiceProvider{
    [](kit::Ref&) { return kit::systemPositionService(); }};

const kit::Provider<std::shared_ptr<kit::Clock>> clockProvider{
    [](kit::Ref&) { return kit::systemClock(); }};

const kit::Provider<std::shared_ptr<kit::DebounceTimers>> debounceTimersProvider{
    [](kit::Ref&) { return kit::eventLoopTimers(); }};

} // namespace zuvo
