#pragma once

#include "core/src/json/record_reader.h"
#include "core/src/providers.h"
#include "core/src/session/staff_session_notifier.h"
#include "lab/session/session_provider.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/core/run_task.h"
#include "tests/support/core/wait_until.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zuvo::test {

inline QString method(const char* name) {
    return QString::fromLatin1(name);
}

// A membership object as the web API sends it: an active facility of the given type.
inline Json membershipJson(qint64 providerId, const char* type = "lab",
                           Json extra = Json::object()) {
    Json m = Json::object();
    m["provider_id"] = providerId;
    m["provider_name"] = "معمل " + std::to_string(providerId);
    m["provider_type"] = type;
    m["provider_status"] = "active";
    m["role"] = "technician";
    for (const auto& [key, value] : extra.items())
        m[key] = value;
    return m;
}

inline Json userJson(qint64 id, std::vector<Json> memberships) {
    Json u = Json::object();
    u["id"] = id;
    u["email"] = "user" + std::to_string(id) + "@lab.eg";
    u["memberships"] = Json(std::move(memberships));
    return u;
}

// The answer of GET /me and of the invitation calls: the user under data.
inline Answer userAnswer(const Json& user) {
    Json body = Json::object();
    body["data"] = user;
    return Answer::json(body);
}

// User 1 as a member of laboratory providerId with role; without memberships when role is
// nullptr.
inline Json memberUser(const char* role, qint64 providerId = 12) {
    std::vector<Json> memberships;
    if (role) {
        Json extra = Json::object();
        extra["role"] = role;
        memberships.push_back(membershipJson(providerId, "lab", extra));
    }
    return userJson(1, std::move(memberships));
}

// Builds the laboratory's session and waits for its restore to end; false when it stayed loading.
inline bool sessionSettled(AppHarness& app) {
    app.container().read(lab::sessionProvider);
    return waitUntil([&] {
        return app.container().read(lab::sessionProvider).status != SessionStatus::loading;
    });
}

// Restores a stored token into a session of user: GET /me answers with the user once.
inline bool signInWith(AppHarness& app, const Json& user, const char* token = "stored-token") {
    app.storeToken(QString::fromLatin1(token));
    app.server().queue(method("GET"), QStringLiteral("/me"), userAnswer(user));
    return sessionSettled(app);
}

inline Answer loginAnswer(const char* token, const Json& user) {
    Json body = Json::object();
    body["token"] = token;
    body["user"] = user;
    return Answer::json(body);
}

inline Answer errorAnswer(int status, const char* message = "خطأ") {
    Json body = Json::object();
    body["message"] = message;
    return Answer::json(body, status);
}

// The laboratory's session over a fresh harness.
class SessionFixture : public ::testing::Test {
protected:
    StaffSessionNotifier& notifier() { return app().container().notifier(lab::sessionProvider); }
    StaffSession session() { return app().container().read(lab::sessionProvider); }

    // Builds the session and waits for its restore to end.
    StaffSession restored() {
        EXPECT_TRUE(sessionSettled(app())) << "the session stayed loading";
        return session();
    }

    // Restores a stored token into a session of user.
    StaffSession signedInAs(const Json& user, const char* token = "stored-token") {
        EXPECT_TRUE(signInWith(app(), user, token)) << "the session stayed loading";
        return session();
    }

    QList<RecordedRequest> requestsTo(const char* verb, const QString& path) {
        return app().server().requestsTo(method(verb), path);
    }

    std::optional<qint64> selectedId() {
        const StaffSession s = session();
        return s.membership ? std::optional<qint64>(s.membership->providerId) : std::nullopt;
    }

    AppHarness& app() { return *app_; }
    // Starts over with a new harness, for a table of cases that each need a fresh start.
    void restart() { app_.emplace(); }

private:
    std::optional<AppHarness> app_{std::in_place};
};

} // namespace zuvo::test
