#pragma once

#include "tests/support/ui/page_fixture.h"

namespace zuvo::test {

inline constexpr qint64 kFacility = 12;

// A screen pushed as a page above "/", as the desk and the settings tiles open it, against a
// stand-in server.
class MarketFixture : public PageFixture {
protected:
    using PageFixture::PageFixture;

    void open(kit::PageBuilder build) {
        start();
        push(std::move(build));
    }
};

} // namespace zuvo::test
