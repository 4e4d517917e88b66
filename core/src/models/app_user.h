#pragma once

#include "core/src/models/membership.h"
#include "core/src/models/model_readers.h"
#include "core/src/models/patient.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

// The signed-in user, with every membership the server lists (of all facility types).
struct AppUser {
    qint64 id = 0;
    QString email;
    std::optional<QString> name;
    std::optional<QString> phone;
    std::optional<bool> emailVerified;
    std::optional<QString> avatarUrl;
    std::optional<Patient> selfPatient; // the user's own patient profile
    QList<Membership> memberships;

    static AppUser fromJson(const Json& value);

    bool operator==(const AppUser&) const = default;
};

// The answer of a sign-in, read from the whole answer body.
struct AuthSession {
    QString token;
    AppUser user;
    std::optional<bool> needsProfile;

    static AuthSession fromJson(const Json& value);

    bool operator==(const AuthSession&) const = default;
};

} // namespace zuvo
