/*
 * Moves the session between signed out and signed in by copying the current state, editing the
 * copy and publishing it whole through setState().
 */
#include "core/src/session/staff_session.h"

#include <QtCore/QTimer>

namespace zuvo {

StaffSession StaffSessionNotifier::build(kit::Ref&) {
    // Runs from the event loop, so build() first returns the default state, loading.
    QTimer::singleShot(0, this, [this] { setState({SessionStatus::signedOut, {}, {}, {}}); });
    return {};
}

void StaffSessionNotifier::select(Membership membership) {
    StaffSession next = state();
    next.status = SessionStatus::signedIn;
    next.membership = std::move(membership);
    next.error.reset();
    setState(std::move(next));
}

void StaffSessionNotifier::switchFacility() {
    StaffSession next = state();
    next.status = SessionStatus::signedIn;
    next.membership.reset();
    next.error.reset();
    setState(std::move(next));
}

} // namespace zuvo
