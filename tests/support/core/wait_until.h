#pragma once

#include <chrono>
#include <functional>

namespace zuvo::test {

// Runs the event loop until predicate holds, at most timeout. Returns whether it came to hold.
bool waitUntil(const std::function<bool()>& predicate,
               std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace zuvo::test
