#pragma once

#include "tests/support/ui/pushed_page_fixture.h"

namespace zuvo::test {

inline constexpr qint64 kFacility = 12;

// The former name of PushedPageFixture, kept while tests move over to it.
using MarketFixture = PushedPageFixture;

} // namespace zuvo::test
