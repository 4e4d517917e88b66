/*
 * Holds the facility id these tests pass in; their /provider/12 paths repeat it literally.
 */
#pragma once

#include "tests/support/ui/pushed_page_fixture.h"

namespace zuvo::test {

inline constexpr qint64 kFacility = 12;

} // namespace zuvo::test
