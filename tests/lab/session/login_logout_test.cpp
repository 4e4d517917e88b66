/*
 * Checks signing in and out against prepared server answers, watching the session, the stored
 * token and the requests together. A login posts the credentials, stores the token and only then
 * publishes the signed-in session; an account without a lab is signed out on the server again. A
 * logout stops push first, then tells the server, and clears the local state even when either step
 * fails. A 401 on an ordinary request ends the session locally as well.
 */
#include "tests/lab/session/session_fixture.h"

using namespace zuvo;
using namespace zuvo::test;

namespace {

class LoginTest : public SessionFixture {
protected:
    // Login tests start from a finished restore that found no sign-in. LogoutTest uses the plain
    // fixture, because its tests sign in themselves.
    void SetUp() override { ASSERT_EQ(restored(), StaffSession::signedOut()); }

    // Hands the task back without awaiting it, so the tests run it through runTask and a failed
    // sign-in reaches their own catch blocks.
    QCoro::Task<> login(const char* email, const char* password) {
        return notifier().login(QString::fromUtf8(email), QString::fromUtf8(password));
    }
};

using LogoutTest = SessionFixture;

} // namespace

TEST_F(LoginTest, SendsTheTrimmedEmailAndStoresTheTokenBeforeOpening) {
    app().server().on(method("POST"), QStringLiteral("/auth/login"),
                      loginAnswer("new-token", userJson(1, {membershipJson(4)})));
    // Pairs each published status with the token stored at that moment. This is what proves the
    // order, since the end state would look the same if the token were stored after the session
    // opened.
    std::vector<std::pair<SessionStatus, std::optional<QString>>> seen;
    const auto subscription =
        app().container().listen(lab::sessionProvider, nullptr, [&](const StaffSession& s) {
            seen.emplace_back(s.status, app().storedToken());
        });

    // The email loses its outer blanks and line break, but the password keeps its spaces because
    // they may belong to it.
    runTask(login("  staff@lab.eg \n", " pass word "));

    const auto sent = requestsTo("POST", QStringLiteral("/auth/login"));
    ASSERT_EQ(sent.size(), 1);
    ASSERT_TRUE(sent.front().json);
    // The exact text is compared, so the order of the fields counts as well as their values.
    EXPECT_EQ(sent.front().json->dump(),
              R"({"email":"staff@lab.eg","password":" pass word ","device_name":"lab-app"})");
    const StaffSession s = session();
    EXPECT_EQ(s.status, SessionStatus::signedIn);
    EXPECT_EQ(selectedId(), 4);
    // A single entry means that no in-between state was published during the login.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.front().first, SessionStatus::signedIn);
    EXPECT_EQ(seen.front().second, QStringLiteral("new-token"));
    // The token is the only thing written to storage; the user's record is not kept there.
    EXPECT_EQ(app().storage().values.keys(), QStringList{AppHarness::tokenKey});

    // The next request carries the new token.
    app().server().on(method("GET"), QStringLiteral("/me"),
                      userAnswer(userJson(1, {membershipJson(4)})));
    runTask(notifier().refresh());
    EXPECT_EQ(requestsTo("GET", QStringLiteral("/me")).front().header("Authorization"),
              QByteArray("Bearer new-token"));
}

TEST_F(LoginTest, AnAccountOfAnotherAppIsSignedOutOnTheServerAndFails) {
    // The local result must not depend on whether the server accepts the logout, so the same login
    // is tried with an answer of 200 and one of 500.
    for (const int logoutStatus : {200, 500}) {
        app().server().clearRequests();
        app().server().on(method("POST"), QStringLiteral("/auth/login"),
                          loginAnswer("new-token", userJson(1, {membershipJson(4, "pharmacy")})));
        app().server().on(method("POST"), QStringLiteral("/auth/logout"),
                          errorAnswer(logoutStatus, "تم"));
        try {
            runTask(login("staff@lab.eg", "secret"));
            ADD_FAILURE() << "login succeeded";
        } catch (const ApiException& error) {
            EXPECT_EQ(error.message(), notifier().wrongAppMessage);
            // The login request itself succeeded, so the error comes from the app and carries no
            // status, code or field errors.
            EXPECT_EQ(error.statusCode(), std::nullopt);
            EXPECT_EQ(error.code(), std::nullopt);
            EXPECT_TRUE(error.errors().isEmpty());
        }
        const auto logout = requestsTo("POST", QStringLiteral("/auth/logout"));
        ASSERT_EQ(logout.size(), 1) << logoutStatus;
        // The request has to name the token just issued, or the server could not tell which
        // sign-in to end.
        EXPECT_EQ(logout.front().header("Authorization"), QByteArray("Bearer new-token"));
        EXPECT_EQ(app().storedToken(), std::nullopt) << logoutStatus;
        EXPECT_EQ(session(), StaffSession::signedOut()) << logoutStatus;
    }
}

TEST_F(LoginTest, AFailedSignInLeavesTheStateAndStoresNothing) {
    Json refused = Json::object();
    refused["message"] = "بيانات الدخول غير صحيحة";
    refused["errors"] = {{"email", {"بيانات الدخول غير صحيحة"}}};
    app().server().queue(method("POST"), QStringLiteral("/auth/login"), Answer::json(refused, 422));
    try {
        runTask(login("staff@lab.eg", "wrong"));
        ADD_FAILURE() << "login succeeded";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.statusCode(), 422);
        EXPECT_EQ(error.message(), QStringLiteral(u"بيانات الدخول غير صحيحة"));
    }
    // An answer without a token is not a sign-in either.
    app().server().queue(method("POST"), QStringLiteral("/auth/login"),
                         Answer::json(Json{{"user", userJson(1, {membershipJson(4)})}}));
    EXPECT_THROW(runTask(login("staff@lab.eg", "secret")), RecordError);

    EXPECT_EQ(session(), StaffSession::signedOut());
    EXPECT_TRUE(app().storage().values.isEmpty());
    // Empty storage alone would also result from a write followed by a removal; the count rules
    // that out.
    EXPECT_EQ(app().storage().writes(), 0);
}

TEST_F(LogoutTest, StopsPushThenEndsTheSignInOnTheServerAndClearsTheToken) {
    signedInAs(userJson(1, {membershipJson(4)}));
    std::vector<QString> steps;
    notifier().stopPush = [&]() -> QCoro::Task<> {
        steps.push_back(QStringLiteral("stop"));
        // Records how many requests had been made when push was stopped. The expected "1" was
        // there before the logout, so the logout request had not been sent yet.
        steps.push_back(QString::number(app().server().requests().size()));
        co_return;
    };
    app().server().on(method("POST"), QStringLiteral("/auth/logout"), Answer::json(Json::object()));

    runTask(notifier().logout());

    EXPECT_EQ(steps, (std::vector<QString>{QStringLiteral("stop"), QStringLiteral("1")}));
    const auto sent = requestsTo("POST", QStringLiteral("/auth/logout"));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.front().header("Authorization"), QByteArray("Bearer stored-token"));
    EXPECT_TRUE(sent.front().body.isEmpty());
    EXPECT_EQ(session(), StaffSession::signedOut());
    EXPECT_EQ(app().storedToken(), std::nullopt);
}

TEST_F(LogoutTest, SucceedsOfflineAndWhenPushFails) {
    signedInAs(userJson(1, {membershipJson(4)}));
    notifier().stopPush = []() -> QCoro::Task<> {
        throw std::runtime_error("push is down");
        // Never reached, but it makes the lambda a coroutine. The exception is therefore held in
        // the task and appears when that is awaited, as with a real failure.
        co_return;
    };
    // The request gets no answer at all, which stands for being offline. Together with the failing
    // push, both remote steps of the logout fail in one run.
    app().server().on(method("POST"), QStringLiteral("/auth/logout"), Answer::dropped());

    EXPECT_NO_THROW(runTask(notifier().logout()));

    EXPECT_EQ(session(), StaffSession::signedOut());
    EXPECT_EQ(app().storedToken(), std::nullopt);
}

TEST_F(LogoutTest, A401OnAnyRequestSignsOutLocally) {
    signedInAs(userJson(1, {membershipJson(4)}));
    // The requests below go straight through the API client and not the notifier, so the session
    // has to react to a status it did not ask for.
    const auto api = app().container().read(apiClientProvider);

    // A 403 after the start is only that request's failure.
    app().server().queue(method("GET"), QStringLiteral("/provider/4/orders"), errorAnswer(403));
    EXPECT_THROW(runTask(api->get(QStringLiteral("/provider/4/orders"))), ApiException);
    EXPECT_EQ(session().status, SessionStatus::signedIn);
    EXPECT_EQ(app().storedToken(), QStringLiteral("stored-token"));

    app().server().queue(method("GET"), QStringLiteral("/provider/4/orders"), errorAnswer(401));
    // The caller still gets its exception as with the 403; the difference is that the session and
    // the stored token are gone afterwards.
    EXPECT_THROW(runTask(api->get(QStringLiteral("/provider/4/orders"))), ApiException);
    EXPECT_EQ(session(), StaffSession::signedOut());
    EXPECT_EQ(app().storedToken(), std::nullopt);
}
