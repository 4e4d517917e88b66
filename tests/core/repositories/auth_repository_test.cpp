/*
 * Checks sign-in, the current user, sign-out and password recovery through the repository that the
 * app's container provides. Each test registers an answer, runs the call, then inspects the result
 * and the recorded request. Bodies are compared as text, so the order of their keys counts too.
 */
#include "tests/lab/session/session_fixture.h"

using namespace zuvo;
using namespace zuvo::test;

namespace {

class AuthRepositoryTest : public ::testing::Test {
protected:
    // Returns a reference obtained through a temporary handle, so the container must keep the
    // repository alive while a test uses it.
    AuthRepository& repository() { return *app.container().read(authRepositoryProvider); }
    // A fatal assertion cannot be used in a function that returns a value, so a wrong count is
    // recorded and an empty request stands in for a missing one.
    RecordedRequest only() {
        EXPECT_EQ(app.server().requests().size(), 1);
        return app.server().requests().isEmpty() ? RecordedRequest{}
                                                 : app.server().requests().front();
    }
    AppHarness app;
};

} // namespace

TEST_F(AuthRepositoryTest, LoginSendsTheValuesUnchangedAndReadsTheWholeAnswer) {
    app.server().on(method("POST"), QStringLiteral("/auth/login"),
                    loginAnswer("t-9", userJson(3, {membershipJson(4)})));
    // The spaces around the address and before the password are deliberate: neither may be
    // trimmed.
    const AuthSession s = runTask(repository().login(
        QStringLiteral(" a@b.eg "), QStringLiteral(" pw"), QStringLiteral("lab-app")));
    EXPECT_EQ(s.token, QStringLiteral("t-9"));
    EXPECT_EQ(s.user.id, 3);
    ASSERT_EQ(s.user.memberships.size(), 1);
    const RecordedRequest r = only();
    ASSERT_TRUE(r.json);
    EXPECT_EQ(r.json->dump(), R"({"email":" a@b.eg ","password":" pw","device_name":"lab-app"})");
}

TEST_F(AuthRepositoryTest, MeReadsTheUserUnderData) {
    app.server().queue(method("GET"), QStringLiteral("/me"), userAnswer(userJson(3, {})));
    EXPECT_EQ(runTask(repository().me()).id, 3);
    // Here the user is at the top level, without data around it, and must be refused.
    app.server().queue(method("GET"), QStringLiteral("/me"), Answer::json(userJson(3, {})));
    EXPECT_THROW(runTask(repository().me()), RecordError);
}

TEST_F(AuthRepositoryTest, LogoutSendsNoBodyAndIgnoresTheAnswer) {
    // A plain text answer is not JSON, so this would fail if logout tried to read it.
    app.server().on(method("POST"), QStringLiteral("/auth/logout"),
                    Answer::raw(200, "bye", "text/plain"));
    runTask(repository().logout());
    const RecordedRequest r = only();
    EXPECT_TRUE(r.body.isEmpty());
    EXPECT_EQ(r.header("Content-Type"), std::nullopt);
}

TEST_F(AuthRepositoryTest, PasswordRecoveryBodiesKeepTheirKeyOrder) {
    Json answer = Json::object();
    answer["message"] = "تم إرسال الكود";
    app.server().on(method("POST"), QStringLiteral("/auth/password/forgot"), Answer::json(answer));
    app.server().on(method("POST"), QStringLiteral("/auth/password/reset"), Answer::json(answer));

    EXPECT_EQ(runTask(repository().forgotPassword(QStringLiteral("a@b.eg"))), answer);
    // The code is passed before the address, but the body puts the address first and sends the
    // password twice, the second time as its confirmation.
    EXPECT_EQ(runTask(repository().resetPassword(QStringLiteral("123456"), QStringLiteral("a@b.eg"),
                                                 QStringLiteral("n3w pass"))),
              answer);

    const auto& sent = app.server().requests();
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(sent[0].path, QStringLiteral("/auth/password/forgot"));
    EXPECT_EQ(sent[0].json->dump(), R"({"email":"a@b.eg"})");
    EXPECT_EQ(sent[1].path, QStringLiteral("/auth/password/reset"));
    EXPECT_EQ(
        sent[1].json->dump(),
        R"({"email":"a@b.eg","code":"123456","password":"n3w pass","password_confirmation":"n3w pass"})");
}
