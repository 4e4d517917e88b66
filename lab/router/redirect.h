#pragma once

#include "core/src/session/staff_session.h"

#include <QtCore/QString>

#include <optional>

namespace zuvo::lab {

// "/login", "/register", "/forgot-password".
bool isSignInPage(const QString& path);
// "/splash", "/select", "/blocked", "/complete-profile".
bool isSystemPage(const QString& path);

// Where the router sends a user who opens location ("path?query") in this session, or nothing to
// stay. The first location opened outside "/" and the sign-in and system pages is remembered
// for the run, in every session state, and opened once the user next stands signed in, with a
// usable facility, on a sign-in or system page.
std::optional<QString> redirectLocation(const StaffSession& session, const QString& location);

// The link kept for later, absent when none is.
std::optional<QString> rememberedLink();
// Drops the remembered link; a run starts without one.
void forgetRememberedLink();

} // namespace zuvo::lab
