#include "tests/core/api/api_fixture.h"

using namespace zuvo;
using namespace zuvo::test;

namespace {

using ApiErrorTest = ApiFixture;

// Both texts are written out in full, so a change of wording in the code under test makes these
// tests fail.
const QString generic = QStringLiteral(u"حدثت مشكلة. حاول مرة أخرى.");
const QString sessionEnded = QStringLiteral(u"انتهت الجلسة. سجّل الدخول مجددًا.");

} // namespace

// An exception made without an HTTP answer has no status or code at all, which is not the same as
// 0 or an empty string. what() is compared byte for byte with a narrow literal, so it must give
// the message in the literal's encoding.
TEST(ApiException, BuiltFromAMessageHasNothingElse) {
    const ApiException error(QStringLiteral(u"هذا الحساب لا يخص معملًا."));
    EXPECT_EQ(error.message(), QStringLiteral(u"هذا الحساب لا يخص معملًا."));
    EXPECT_EQ(error.statusCode(), std::nullopt);
    EXPECT_EQ(error.code(), std::nullopt);
    EXPECT_TRUE(error.errors().isEmpty());
    EXPECT_STREQ(error.what(), "هذا الحساب لا يخص معملًا.");
}

TEST_F(ApiErrorTest, AnswersOutsideTwoHundredsMapToTheirMessages) {
    struct Case {
        const char* name;
        Answer answer;
        QString message;
        std::optional<QString> code;
        FieldErrors errors;
    };
    const QString emailTaken = QStringLiteral(u"البريد مستخدم.");
    const QString emailBad = QStringLiteral(u"البريد غير صالح.");
    const QString phoneBad = QStringLiteral(u"رقم الهاتف غير صالح.");
    // A field keeps only the first entry of its list, and the message comes from the first field
    // kept. In the first row email gives emailTaken and drops emailBad. In the second phone comes
    // first, so phoneBad wins, where an object sorted by key would have given emailBad. In the
    // third a is empty, b is text and c is an object, so they drop out, and the number 5 in e
    // becomes the text "5". The last row keeps field a with an empty text, yet the message stays
    // "m".
    const std::vector<Case> cases = {
        {"first field error wins, email listed first",
         Answer::json(parsedJson(R"({"message":"The given data was invalid.","errors":{
             "email":["البريد مستخدم.","البريد غير صالح."],"phone":["رقم الهاتف غير صالح."]}})"),
                      422),
         emailTaken,
         std::nullopt,
         {{QStringLiteral("email"), emailTaken}, {QStringLiteral("phone"), phoneBad}}},
        {"server order kept, phone listed first",
         Answer::json(parsedJson(R"({"message":"invalid","errors":{
             "phone":["رقم الهاتف غير صالح."],"email":["البريد غير صالح."]}})"),
                      422),
         phoneBad,
         std::nullopt,
         {{QStringLiteral("phone"), phoneBad}, {QStringLiteral("email"), emailBad}}},
        {"empty and non-list entries are skipped",
         Answer::json(
             parsedJson(R"({"message":"m","errors":{"a":[],"b":"x","c":{"d":1},"e":[5,"y"]}})"),
             422),
         QStringLiteral("5"),
         std::nullopt,
         {{QStringLiteral("e"), QStringLiteral("5")}}},
        {"only an empty list keeps the body message",
         Answer::json(parsedJson(R"({"message":"الكمية مطلوبة.","errors":{"quantity":[]}})"), 422),
         QStringLiteral(u"الكمية مطلوبة."),
         std::nullopt,
         {}},
        {"errors that are a list are ignored",
         Answer::json(parsedJson(R"({"message":"m","errors":[["x"]]})"), 422),
         QStringLiteral("m"),
         std::nullopt,
         {}},
        {"message a number",
         Answer::json(parsedJson(R"({"message":42})"), 400),
         generic,
         std::nullopt,
         {}},
        {"message of spaces counts",
         Answer::json(parsedJson(R"({"message":"   "})"), 400),
         QStringLiteral("   "),
         std::nullopt,
         {}},
        {"empty message",
         Answer::json(parsedJson(R"({"message":""})"), 400),
         generic,
         std::nullopt,
         {}},
        {"no message",
         Answer::json(parsedJson(R"({"errors":null})"), 500),
         generic,
         std::nullopt,
         {}},
        {"code kept",
         Answer::json(parsedJson(R"({"message":"خارج الحدود","code":"qc_out_of_control"})"), 409),
         QStringLiteral(u"خارج الحدود"),
         QStringLiteral("qc_out_of_control"),
         {}},
        {"code that is not text",
         Answer::json(parsedJson(R"({"message":"m","code":7})"), 409),
         QStringLiteral("m"),
         std::nullopt,
         {}},
        {"list body", Answer::json(parsedJson(R"(["message"])"), 500), generic, std::nullopt, {}},
        {"text body", Answer::raw(502, "Bad Gateway", "text/html"), generic, std::nullopt, {}},
        {"empty body", Answer::raw(500, {}, {}), generic, std::nullopt, {}},
        {"an empty first field message leaves the body message",
         Answer::json(parsedJson(R"({"message":"m","errors":{"a":[""]}})"), 422),
         QStringLiteral("m"),
         std::nullopt,
         {{QStringLiteral("a"), QString()}}},
    };
    // The rows share one client and one server, so c.name goes with each check to tell which row
    // failed.
    for (const Case& c : cases) {
        server.queue(QStringLiteral("POST"), QStringLiteral("/staff"), c.answer);
        // Should the call succeed, failure() records that and returns an exception without a
        // status, so the status check below fails as well.
        const ApiException error = failure(client().post(QStringLiteral("/staff"), Json::object()));
        EXPECT_EQ(error.message(), c.message) << c.name;
        EXPECT_EQ(error.statusCode(), c.answer.status) << c.name;
        EXPECT_EQ(error.code(), c.code) << c.name;
        EXPECT_EQ(error.errors(), c.errors) << c.name;
    }
}

// A field the server did not report gives nullopt, so a caller can tell it from a reported field
// whose text is empty.
TEST_F(ApiErrorTest, FieldErrorsAreLookedUpByName) {
    server.on(QStringLiteral("POST"), QStringLiteral("/auth/login"),
              Answer::json(parsedJson(R"({"errors":{"email":["x"],"password":["y"]}})"), 422));
    const ApiException error =
        failure(client().post(QStringLiteral("/auth/login"), Json::object()));
    EXPECT_EQ(error.errorFor(QStringLiteral("password")), QStringLiteral("y"));
    EXPECT_EQ(error.errorFor(QStringLiteral("phone")), std::nullopt);
}

TEST_F(ApiErrorTest, UnauthorizedOverridesTheMessageKeepsTheRestAndCallsTheHookEachTime) {
    // Holds how many requests the server had received at each hook call: its length counts the
    // calls and its values show when they came.
    std::vector<size_t> requestsSeenByHook;
    client().onUnauthorized = [&] {
        requestsSeenByHook.push_back(size_t(server.requests().size()));
    };
    server.on(QStringLiteral("GET"), QStringLiteral("/me"),
              Answer::json(parsedJson(R"({"message":"Unauthenticated.","code":"token_expired",
                                          "errors":{"token":["expired"]}})"),
                           401));

    const ApiException first = failure(client().get(QStringLiteral("/me")));
    EXPECT_EQ(requestsSeenByHook, std::vector<size_t>{1}) << "called before the caller sees it";
    // The session text beats both the body message and the field error "expired", which would have
    // become the message on a 422.
    EXPECT_EQ(first.message(), sessionEnded);
    EXPECT_EQ(first.statusCode(), 401);
    EXPECT_EQ(first.code(), QStringLiteral("token_expired"));
    EXPECT_EQ(first.errors(), (FieldErrors{{QStringLiteral("token"), QStringLiteral("expired")}}));

    // A second 401 on the same client must call the hook again, adding the value 2; the hook is
    // not used up by its first call.
    failure(client().get(QStringLiteral("/me")));
    EXPECT_EQ(requestsSeenByHook, (std::vector<size_t>{1, 2}));

    // A challenge header must not make Qt swallow the answer.
    server.on(QStringLiteral("GET"), QStringLiteral("/me"),
              Answer::json(parsedJson(R"({"code":"token_expired"})"), 401)
                  .withHeader("WWW-Authenticate", "Bearer"));
    const ApiException challenged = failure(client().get(QStringLiteral("/me")));
    EXPECT_EQ(challenged.statusCode(), 401);
    EXPECT_EQ(challenged.code(), QStringLiteral("token_expired"));
    EXPECT_EQ(requestsSeenByHook, (std::vector<size_t>{1, 2, 3}));
}

TEST_F(ApiErrorTest, OtherRefusalsCallNoHookAndMissingHookIsFine) {
    int hookCalls = 0;
    client().onUnauthorized = [&] { ++hookCalls; };
    server.on(QStringLiteral("GET"), QStringLiteral("/me"),
              Answer::json(parsedJson(R"({"message":"محظور"})"), 403));
    EXPECT_EQ(failure(client().get(QStringLiteral("/me"))).message(), QStringLiteral(u"محظور"));
    // No answer is set for /unknown, and the test relies on the server giving 404 for it.
    EXPECT_EQ(failure(client().get(QStringLiteral("/unknown"))).statusCode(), 404);
    EXPECT_EQ(hookCalls, 0);

    // Without a hook the 401 must still reach the caller as an ApiException with the session text.
    // The answer set next replaces the 403 given for /me above.
    client().onUnauthorized = nullptr;
    server.on(QStringLiteral("GET"), QStringLiteral("/me"), Answer::json(Json::object(), 401));
    EXPECT_EQ(failure(client().get(QStringLiteral("/me"))).message(), sessionEnded);
}

// failure() catches only ApiException, so a std::runtime_error escaping from the hook would pass
// through it and fail the test.
TEST_F(ApiErrorTest, HookThatThrowsDoesNotReplaceTheApiException) {
    client().onUnauthorized = [] { throw std::runtime_error("sign-out failed"); };
    server.on(QStringLiteral("GET"), QStringLiteral("/me"), Answer::json(Json::object(), 401));
    EXPECT_EQ(failure(client().get(QStringLiteral("/me"))).statusCode(), 401);
}
