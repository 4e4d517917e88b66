#pragma once

#include "tests/lab/session/session_fixture.h"
#include "tests/support/core/harness_fixture.h"
#include "tests/support/ui/page_fixture.h"

#include <concepts>

namespace zuvo::test {

// Base with a member of laboratory 12 who signs in through the stand-in server: a page fixture
// for the screens pushed above "/", or the bare harness for a screen built by the test.
template <std::derived_from<HarnessFixture> Base> class LabMemberFixture : public Base {
protected:
    using Base::Base;

    // Restores a stored token into a session of a member of laboratory 12 with role, or of a
    // user without memberships when role is nullptr, and waits for the session to settle.
    void signIn(const char* role) { ASSERT_TRUE(signInWith(*this->app, memberUser(role))); }
};

// A member of laboratory 12 and the screens pushed above "/".
using LabMemberPageFixture = LabMemberFixture<PageFixture>;

} // namespace zuvo::test
