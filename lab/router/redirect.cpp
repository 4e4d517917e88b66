/*
 * Decides for each location the router checks whether the user stays or is sent elsewhere, from
 * the session's status first and the membership's state second. Between calls it carries one link:
 * the first ordinary page opened is kept, handed out when a signed-in user with a usable facility
 * stands on a sign-in or system page, and dropped when its user leaves. The change of user is
 * settled before a link is kept, since both steps work on the same fields.
 */
#include "lab/router/redirect.h"

#include "kit/router/location.h"

#include <utility>

namespace zuvo::lab {

namespace {

const QString splash = QStringLiteral("/splash");
const QString login = QStringLiteral("/login");
const QString select = QStringLiteral("/select");
const QString completeProfile = QStringLiteral("/complete-profile");
const QString blocked = QStringLiteral("/blocked");
const QString home = QStringLiteral("/");

// Goes to target unless the user already stands there.
std::optional<QString> unlessOn(const QString& path, const QString& target) {
    if (path == target)
        return std::nullopt;
    return target;
}

// A session that is still loading counts as nobody signed in, so going from signed in back to
// loading also drops the link.
std::optional<qint64> signedInUser(const StaffSession& session) {
    if (session.status != SessionStatus::signedIn || !session.user)
        return std::nullopt;
    return session.user->id;
}

} // namespace

bool isSignInPage(const QString& path) {
    return path == login || path == u"/register" || path == u"/forgot-password";
}

bool isSystemPage(const QString& path) {
    return path == splash || path == select || path == blocked || path == completeProfile;
}

bool Redirect::follow(const StaffSession& session) {
    const std::optional<qint64> user = signedInUser(session);
    // From nobody to user 5 is not leaving, so a link kept before the sign-in survives; from 5 to
    // nobody, or from 5 to 7, is.
    const bool left = user_ && user != user_;
    if (left) {
        remembered_.reset();
        handedOut_.reset();
    }
    user_ = user;
    return left;
}

std::optional<QString> Redirect::operator()(const StaffSession& session, const QString& location) {
    // The first check after the user left is the router's re-check of the page that user had
    // open, not a location opened anew: it is not kept either.
    const bool left = follow(session);
    const QString path = kit::Location::parse(location).path;
    // Emptied at once, so it excuses a single check. Example: "/orders/7" opened while signed out
    // is kept and "/login" returned; after the sign-in the check of "/login" returns "/orders/7",
    // whose own check then equals justHanded and is not kept again.
    const std::optional<QString> justHanded = std::exchange(handedOut_, std::nullopt);

    if (!left && !remembered_ && path != home && !isSignInPage(path) && !isSystemPage(path) &&
        justHanded != location)
        remembered_ = location;

    switch (session.status) {
    case SessionStatus::loading:
        return unlessOn(path, splash);
    case SessionStatus::signedOut:
        if (isSignInPage(path))
            return std::nullopt;
        return login;
    case SessionStatus::signedIn:
        break;
    }

    if (session.needsSelection())
        return unlessOn(path, select);
    // Relies on needsSelection() being true whenever the session has no membership.
    const Membership& membership = *session.membership;
    if (membership.isIncomplete())
        return unlessOn(path, completeProfile);
    if (membership.isBlocked())
        return unlessOn(path, blocked);
    if (isSignInPage(path) || isSystemPage(path)) {
        if (!remembered_)
            return home;
        handedOut_ = std::exchange(remembered_, std::nullopt);
        return handedOut_;
    }
    return std::nullopt;
}

} // namespace zuvo::lab
