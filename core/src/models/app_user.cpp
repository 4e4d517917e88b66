/*
 * Builds the signed-in user and the session around it, demanding the id, token and user through
 * the require readers and reading the other fields through optional or looser ones.
 */
#include "core/src/models/app_user.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

AppUser AppUser::fromJson(const Json& value) {
    AppUser u;
    u.id = requireInt(value, "id");
    u.email = textOr(value, "email", QString());
    u.name = optText(value, "name");
    u.phone = optText(value, "phone");
    u.emailVerified = models::looseBool(value, "email_verified");
    u.avatarUrl = optText(value, "avatar_url");
    // A profile that is found goes through the full Patient reader.
    if (const auto patient = looseObject(value, "self_patient"))
        u.selfPatient = Patient::fromJson(*patient);
    for (const Json& membership : objectList(value, "memberships"))
        u.memberships.append(Membership::fromJson(membership));
    return u;
}

AuthSession AuthSession::fromJson(const Json& value) {
    AuthSession s;
    s.token = requireText(value, "token");
    s.user = AppUser::fromJson(requireObject(value, "user"));
    // This flag sits beside user in the answer, not inside it.
    s.needsProfile = models::looseBool(value, "needs_profile");
    return s;
}

} // namespace zuvo
