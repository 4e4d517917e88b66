#include "tests/support/core/wait_until.h"

#include <QtTest/QTest>

namespace zuvo::test {

bool waitUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    return QTest::qWaitFor(predicate, int(scaledTimeout(timeout).count()));
}

} // namespace zuvo::test
