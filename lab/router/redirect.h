#pragma once

#include "core/src/session/staff_session.h"

#include <QtCore/QString>

#include <optional>

namespace zuvo::lab {

// "/login", "/register", "/forgot-password".
bool isSignInPage(const QString& path);
// "/splash", "/select", "/blocked", "/complete-profile".
bool isSystemPage(const QString& path);

// The redirect of the laboratory's router, with the link it remembers; one per router.
//
// The first location opened outside "/" and the sign-in and system pages is remembered, in every
// session state, and opened once the user next stands signed in, with a usable facility, on a
// sign-in or system page. The link belongs to whoever was signed in when it was kept: it is
// forgotten when that user signs out or another user is signed in, so the next person at the
// same desk never lands on the page the previous one opened. A link kept while nobody was
// signed in (a push opened before the sign-in) goes to the user who signs in next.
class Redirect {
public:
    // Where the router sends a user who opens location ("path?query") in session, or nothing
    // to stay.
    std::optional<QString> operator()(const StaffSession& session, const QString& location);

    // The link kept for later, absent when none is.
    const std::optional<QString>& rememberedLink() const { return remembered_; }

private:
    // Forgets the link when the signed-in user is no longer the one seen last (signed out, or
    // another user); true when it was so.
    bool follow(const StaffSession& session);

    std::optional<QString> remembered_;
    // The link just handed out: the router checks the location it is sent to once more, and
    // that check must not keep the link again.
    std::optional<QString> handedOut_;
    // The user signed in at the last redirect; absent while nobody was.
    std::optional<qint64> user_;
};

} // namespace zuvo::lab
