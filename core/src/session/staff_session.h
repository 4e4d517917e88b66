#pragma once

#include "core/src/models/app_user.h"
#include "core/src/models/membership.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

enum class SessionStatus { loading, signedOut, signedIn };

// Who is signed in and in which facility they work. A value: every change builds a new one.
struct StaffSession {
    SessionStatus status = SessionStatus::loading;
    std::optional<AppUser> user; // absent unless signed in
    // The user's memberships of the session's facility type, in the server's order, invited and
    // switched-off ones included; empty unless signed in.
    QList<Membership> memberships;
    std::optional<Membership> membership; // the selected one; absent while a choice is needed
    std::optional<QString> error;         // why the session is signed out

    // Signed in with no facility selected.
    bool needsSelection() const { return status == SessionStatus::signedIn && !membership; }

    static StaffSession loading() { return {}; }
    static StaffSession signedOut(std::optional<QString> error = std::nullopt) {
        StaffSession s;
        s.status = SessionStatus::signedOut;
        s.error = std::move(error);
        return s;
    }

    bool operator==(const StaffSession&) const = default;
};

} // namespace zuvo
