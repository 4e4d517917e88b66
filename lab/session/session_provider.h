#pragma once

#include "core/src/session/staff_session_notifier.h"
#include "kit/state/notifier_provider.h"

namespace zuvo::lab {

// The laboratory's staff session: only laboratory memberships count, signed in as "lab-app".
extern const kit::NotifierProvider<StaffSessionNotifier> sessionProvider;

} // namespace zuvo::lab
