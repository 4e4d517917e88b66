#pragma once

#include "tests/support/core/time_scale.h"

#include <chrono>
#include <functional>

namespace zuvo::test {

// Runs the event loop until predicate holds, at most scaledTimeout(timeout). Returns whether it
// came to hold.
bool waitUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

// Runs the event loop until nothing is left to run: no work on Qt's global thread pool, and the
// events, zero-time timers and deferred deletions it and they post have run. For the checks
// that nothing more happens. False when that does not come within scaledTimeout(timeout).
bool eventsSettled(std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace zuvo::test
