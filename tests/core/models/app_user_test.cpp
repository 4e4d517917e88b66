/*
 * Checks how a signed-in user and the session around it are read from JSON. Some keys are lenient
 * and read as absent when their value has the wrong type; others are strict and end the reading
 * with RecordError. The session reader takes its user from a nested object, so a missing or
 * misshapen user fails the session too.
 */
#include "core/src/api/api_exception.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/app_user.h"
#include "tests/support/core/json_text.h"
#include "tests/support/core/qt_printers.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zuvo;

namespace {

using zuvo::test::parsed;

} // namespace

TEST(AppUserTest, MissingKeysTakeTheirDefaults) {
    const AppUser u = AppUser::fromJson(parsed(R"({"id": 5})"));
    // Comparing with a default user that has only its id set catches a stray value in the fields
    // that equality covers; the checks below then pin what those defaults are. The email defaults
    // to an empty text, the name to nullopt.
    AppUser expected;
    expected.id = 5;
    EXPECT_EQ(u, expected);
    EXPECT_EQ(u.email, QString());
    EXPECT_EQ(u.name, std::nullopt);
    EXPECT_EQ(u.emailVerified, std::nullopt);
    EXPECT_EQ(u.selfPatient, std::nullopt);
    EXPECT_TRUE(u.memberships.isEmpty());
}

TEST(AppUserTest, ReadsTheUserWithPatientAndMembershipsInOrder) {
    const AppUser u = AppUser::fromJson(parsed(R"({
        "id": 5, "email": "a@b.eg", "name": "منى", "phone": "0100", "email_verified": true,
        "avatar_url": "https://x/a.png", "self_patient": {"id": 70, "age": 30},
        "memberships": [{"provider_id": 2, "provider_type": "lab"},
                        {"provider_id": 1, "provider_type": "clinic"}]})"));
    EXPECT_EQ(u.email, QStringLiteral("a@b.eg"));
    EXPECT_EQ(u.name, QStringLiteral(u"منى"));
    EXPECT_EQ(u.phone, QStringLiteral("0100"));
    EXPECT_EQ(u.emailVerified, true);
    EXPECT_EQ(u.avatarUrl, QStringLiteral("https://x/a.png"));
    ASSERT_TRUE(u.selfPatient);
    EXPECT_EQ(u.selfPatient->id, 70);
    EXPECT_EQ(u.selfPatient->age, 30);
    ASSERT_EQ(u.memberships.size(), 2);
    // Provider 2 stays ahead of provider 1, so the order is the answer's and not sorted by id.
    EXPECT_EQ(u.memberships[0].providerId, 2);
    EXPECT_EQ(u.memberships[0].providerType, FacilityType::lab);
    EXPECT_EQ(u.memberships[1].providerType, FacilityType::clinic);
}

TEST(AppUserTest, LenientKeysReadAsAbsent) {
    // The patient may be a text and still read as absent, but a patient object without an id is an
    // error, as the strict cases below show.
    const AppUser u = AppUser::fromJson(
        parsed(R"({"id": 5, "email_verified": "yes", "self_patient": "me", "memberships": null})"));
    EXPECT_EQ(u.emailVerified, std::nullopt);
    EXPECT_EQ(u.selfPatient, std::nullopt);
    EXPECT_TRUE(u.memberships.isEmpty());
}

TEST(AppUserTest, StrictValuesFailWithTheRecordErrorNotApiException) {
    const std::vector<const char*> bad = {
        R"({})",
        R"({"id": "5"})",
        R"({"id": 5.5})",
        R"({"id": 5, "email": 3})",
        R"({"id": 5, "memberships": [{"provider_id": "2"}]})",
        R"({"id": 5, "memberships": [3]})",
        R"({"id": 5, "memberships": {"provider_id": 2}})",
        R"({"id": 5, "self_patient": {"age": 3}})",
    };
    for (const char* json : bad) {
        // The ApiException handler comes first so that an error of both kinds is reported as a
        // failure; in the other order the RecordError handler would swallow it.
        try {
            AppUser::fromJson(parsed(json));
            ADD_FAILURE() << "read " << json;
        } catch (const ApiException&) {
            ADD_FAILURE() << "ApiException for " << json;
        } catch (const RecordError&) {
        }
    }
}

TEST(AuthSessionTest, ReadsTheWholeSignInAnswer) {
    const AuthSession s = AuthSession::fromJson(
        parsed(R"({"token": "t-1", "user": {"id": 5}, "needs_profile": true})"));
    EXPECT_EQ(s.token, QStringLiteral("t-1"));
    EXPECT_EQ(s.user.id, 5);
    EXPECT_EQ(s.needsProfile, true);
    // A missing needs_profile stays nullopt, so callers can tell it from an explicit false.
    EXPECT_EQ(AuthSession::fromJson(parsed(R"({"token": "t", "user": {"id": 5}})")).needsProfile,
              std::nullopt);
    // The token must be a text and the user an object, both at the top level: the last answer
    // holds them under data and is refused.
    for (const char* json :
         {R"({"user": {"id": 5}})", R"({"token": 7, "user": {"id": 5}})", R"({"token": "t"})",
          R"({"token": "t", "user": "u"})", R"({"data": {"token": "t", "user": {"id": 5}}})"}) {
        EXPECT_THROW(AuthSession::fromJson(parsed(json)), RecordError) << json;
    }
}
