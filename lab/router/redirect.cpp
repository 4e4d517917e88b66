#include "lab/router/redirect.h"

#include "kit/router/location.h"

namespace zuvo::lab {

namespace {

// One for the whole run, whichever router asks.
std::optional<QString> remembered;
// The link just handed out: the router checks the location it is sent to once more, and that
// check must not keep the link again.
std::optional<QString> handedOut;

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

} // namespace

bool isSignInPage(const QString& path) {
    return path == login || path == u"/register" || path == u"/forgot-password";
}

bool isSystemPage(const QString& path) {
    return path == splash || path == select || path == blocked || path == completeProfile;
}

std::optional<QString> redirectLocation(const StaffSession& session, const QString& location) {
    const QString path = kit::Location::parse(location).path;
    const std::optional<QString> justHanded = std::exchange(handedOut, std::nullopt);

    if (!remembered && path != home && !isSignInPage(path) && !isSystemPage(path) &&
        justHanded != location)
        remembered = location;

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
    const Membership& membership = *session.membership;
    if (membership.isIncomplete())
        return unlessOn(path, completeProfile);
    if (membership.isBlocked())
        return unlessOn(path, blocked);
    if (isSignInPage(path) || isSystemPage(path)) {
        if (!remembered)
            return home;
        handedOut = std::exchange(remembered, std::nullopt);
        return handedOut;
    }
    return std::nullopt;
}

std::optional<QString> rememberedLink() {
    return remembered;
}

void forgetRememberedLink() {
    remembered.reset();
    handedOut.reset();
}

} // namespace zuvo::lab
