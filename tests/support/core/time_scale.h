#pragma once

#include <chrono>

namespace zuvo::test {

// A time limit of a test stretched for a busy machine: by ZUVO_TEST_TIME_SCALE when it is set,
// else by the load per core when the test program started (1 on an idle machine, at most 4).
// Use it for every limit a test waits against, and for the short time-outs a test gives the code
// when they must keep their proportions to each other and to the test's own waits.
std::chrono::milliseconds scaledTimeout(std::chrono::milliseconds limit);

} // namespace zuvo::test
