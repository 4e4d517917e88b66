#pragma once

#include "tests/support/core/time_scale.h"

#include <chrono>
#include <functional>

namespace zuvo::test {

// Runs the event loop until predicate holds, at most scaledTimeout(timeout). Returns whether it
// came to hold.
bool waitUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace zuvo::test
