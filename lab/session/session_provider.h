#pragma once

#include "core/src/session/staff_session.h"
#include "kit/state/provider_container.h"

namespace zuvo::lab {

// The laboratory's staff session.
extern const kit::NotifierProvider<StaffSessionNotifier> sessionProvider;

} // namespace zuvo::lab
