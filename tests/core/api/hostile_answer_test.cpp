// Answers of a broken or hostile server: redirects away from the API's origin, nesting deep
// enough to exhaust the stack, and answers too large to read.
#include "tests/core/api/api_fixture.h"

#include "core/src/models/order.h"
#include "core/src/models/paged.h"

#include <functional>
#include <string>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

namespace {

const QString noConnection = QStringLiteral(u"تعذّر الاتصال بالخادم. تأكد من الإنترنت وحاول مجددًا.");

// Adds a second server and a stored token to the fixture, so that a test can see whether a
// redirect carries the token to another origin.
class HostileAnswerTest : public ApiFixture {
protected:
    // The token goes straight into the fake storage behind tokens, before any request is made.
    // Without it no request would carry an Authorization header, and a count of zero leaked tokens
    // would prove nothing.
    HostileAnswerTest() {
        storage->values.insert(TokenStorage::defaultKey, QStringLiteral("tok-secret"));
    }

    // Every request that reached either server and carried the token, outside path.
    int tokensSentOutside(const QString& path) const {
        int count = 0;
        // The exempt path is skipped on both servers, so a token sent to that same path on
        // elsewhere is not counted. The redirect test covers this by also requiring that elsewhere
        // received nothing.
        for (const StandInServer* s : {&server, &elsewhere})
            for (const RecordedRequest& request : s->requests())
                if (request.header("Authorization") && request.path != path)
                    ++count;
        return count;
    }

    StandInServer elsewhere; // another origin: the same host on another port
};

// `depth` lists, one inside the other, around inner.
std::string nested(int depth, const std::string& inner = "1") {
    // nested(2) gives "[[1]]" and nested(0) gives just inner. depth must not be negative, as the
    // cast would turn it into a huge count.
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

// Passing the size copies the whole text, even past a zero byte.
QByteArray bytesOf(const std::string& text) {
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace

// A refused redirect must look like a failed connection: the noConnection text and no status, not
// the 3xx the server sent. The rows change the port, host name or scheme one way at a time, since
// a difference in any of these makes another origin.
TEST_F(HostileAnswerTest, RedirectsLeavingTheOriginFailWithoutSendingTheToken) {
    struct Case {
        const char* name;
        int status;
        QByteArray location;
    };
    const QByteArray otherPort = bytesOf(elsewhere.baseUrl().toStdString()) + "/steal";
    // This keeps the port of server and changes only the host name. If the redirect were followed
    // back to server, the request would be recorded there under a path other than /orders, and
    // tokensSentOutside would count it.
    const QByteArray otherHost =
        "http://localhost:" + QByteArray::number(server.port()) + "/api/steal";
    const std::vector<Case> cases = {
        {"302 to another port", 302, otherPort},
        {"307 to another port", 307, otherPort},
        {"301 to another host name", 301, otherHost},
        {"308 to another scheme", 308, "https://127.0.0.1:" + QByteArray::number(server.port())},
        {"303 to a scheme that is not HTTP", 303, "ftp://127.0.0.1/steal"},
    };
    for (const Case& c : cases) {
        // The counts below are per row, so requests recorded for the row before must go first.
        server.clearRequests();
        elsewhere.clearRequests();
        server.on(QStringLiteral("POST"), QStringLiteral("/orders"),
                  Answer::redirect(c.status, c.location));
        // Gives a followed POST a successful answer, so that failure() would report it. A client
        // that switched to GET would still be caught, because elsewhere must have received no
        // request at all.
        elsewhere.on(QStringLiteral("POST"), QStringLiteral("/steal"),
                     Answer::json(Json{{"stolen", true}}));
        const ApiException error =
            failure(client().post(QStringLiteral("/orders"), Json{{"a", 1}}));
        EXPECT_EQ(error.message(), noConnection) << c.name;
        EXPECT_EQ(error.statusCode(), std::nullopt) << c.name;
        EXPECT_TRUE(elsewhere.requests().isEmpty()) << c.name;
        EXPECT_GE(server.requests().size(), 1) << c.name;
        EXPECT_LE(server.requests().size(), 2)
            << c.name << ": sent once (or twice by Qt, see below)";
        EXPECT_EQ(tokensSentOutside(QStringLiteral("/orders")), 0) << c.name;
    }
}

TEST_F(HostileAnswerTest, RedirectsWithinTheOriginAreFollowedAHandfulOfTimes) {
    // The first hop is given as a path and the second as a full URL of the same origin; both must
    // be followed. Recorded paths leave out the /api prefix, so "/api/me/v2" is set and checked as
    // "/me/v2".
    server.on(QStringLiteral("GET"), QStringLiteral("/me"), Answer::redirect(302, "/api/me/v2"));
    server.on(QStringLiteral("GET"), QStringLiteral("/me/v2"),
              Answer::redirect(307, bytesOf(server.baseUrl().toStdString()) + "/me/v3"));
    server.on(QStringLiteral("GET"), QStringLiteral("/me/v3"), Answer::json(Json{{"id", 7}}));
    EXPECT_EQ(runTask(client().get(QStringLiteral("/me"))), (Json{{"id", 7}}));
    // Qt may send a request once more on its own when the server closes a kept-alive connection
    // under it: the hops are the paths in order, a repeat of one counting once.
    QStringList hops;
    // Only neighbouring repeats are merged: /me, /me/v2, /me/v2, /me/v3 gives three hops, while a
    // return to an earlier path would still show up as an extra one.
    for (const RecordedRequest& request : server.requests())
        if (hops.isEmpty() || hops.last() != request.path)
            hops.append(request.path);
    EXPECT_EQ(hops, (QStringList{QStringLiteral("/me"), QStringLiteral("/me/v2"),
                                 QStringLiteral("/me/v3")}));
    // Within the origin the token has to stay on every hop, or the last one would arrive
    // unauthenticated.
    for (const RecordedRequest& request : server.requests())
        EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer tok-secret"));

    // The limits below count only the requests of the loop, so those of the first part are
    // removed.
    server.clearRequests();
    server.on(QStringLiteral("GET"), QStringLiteral("/loop"), Answer::redirect(302, "/api/loop"));
    EXPECT_EQ(failure(client().get(QStringLiteral("/loop"))).message(), noConnection);
    // The first request and kMaxRedirects hops, each perhaps sent twice (see above).
    EXPECT_GE(server.requests().size(), kMaxRedirects + 1);
    EXPECT_LE(server.requests().size(), 2 * (kMaxRedirects + 1));
}

// The whole body is given up, not just the deep part: its message "m" is lost too and no field
// errors remain. The status survives, so a 401 still gets the session text and calls the hook.
TEST_F(HostileAnswerTest, DeeplyNestedErrorBodyGivesTheGenericError) {
    // errors.f[0] nested 100,000 levels deep: 200 KB.
    const std::string body = R"({"message":"m","errors":{"f":[)" + nested(100'000) + "]}}";
    int hookCalls = 0;
    client().onUnauthorized = [&] { ++hookCalls; };
    for (const int status : {422, 401}) {
        server.on(QStringLiteral("GET"), QStringLiteral("/me"),
                  Answer::raw(status, bytesOf(body), "application/json"));
        const ApiException error = failure(client().get(QStringLiteral("/me")));
        EXPECT_EQ(error.message(), status == 401
                                       ? QStringLiteral(u"انتهت الجلسة. سجّل الدخول مجددًا.")
                                       : ApiException::genericMessage());
        EXPECT_EQ(error.statusCode(), status);
        EXPECT_TRUE(error.errors().isEmpty());
    }
    // Only the 401 of the two answers may call the hook.
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(HostileAnswerTest, DeeplyNestedOrderGivesTheGenericErrorOnAndOffTheUiThread) {
    // An order whose address is nested 100,000 levels deep, alone and in a list.
    const std::string address = R"({"street":)" + nested(100'000) + "}";
    // The same order is served as a single object and inside a list, to go through get() and
    // through getRead() with a model reader.
    const std::string order = R"({"id":5,"address":)" + address + "}";
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/1/orders/5"),
              Answer::raw(200, bytesOf(R"({"data":)" + order + "}"), "application/json"));
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/1/orders"),
              Answer::raw(200, bytesOf(R"({"data":[)" + order + "]}"), "application/json"));

    // The status is 200 because the HTTP exchange itself succeeded; only the body could not be
    // used.
    const ApiException single = failure(client().get(QStringLiteral("/provider/1/orders/5")));
    EXPECT_EQ(single.message(), ApiException::genericMessage());
    EXPECT_EQ(single.statusCode(), 200);

    // failure() takes a task that yields Json, so this read of Paged<Order> needs its own try
    // block.
    try {
        runTask(client().getRead<Paged<Order>>(
            QStringLiteral("/provider/1/orders"), std::nullopt,
            [](Json body) { return Paged<Order>::fromJson(std::move(body), Order::fromJson); }));
        ADD_FAILURE() << "expected an ApiException";
    } catch (const ApiException& error) {
        EXPECT_EQ(error.message(), ApiException::genericMessage());
        EXPECT_EQ(error.statusCode(), 200);
    }
}

// The address fills the remaining kMaxJsonDepth - 4 levels with lists, and the text "x" inside
// them adds none, so the body is exactly as deep as allowed. One more level would go over the
// limit.
TEST_F(HostileAnswerTest, NestingAtTheLimitIsReadAsUsual) {
    // Answer, list, order and address make four levels.
    const std::string order =
        R"({"id":5,"address":{"street":)" + nested(kMaxJsonDepth - 4, R"("x")") + "}}";
    server.on(QStringLiteral("GET"), QStringLiteral("/provider/1/orders"),
              Answer::raw(200, bytesOf(R"({"data":[)" + order + "]}"), "application/json"));
    const Paged<Order> page = runTask(client().getRead<Paged<Order>>(
        QStringLiteral("/provider/1/orders"), std::nullopt,
        [](Json body) { return Paged<Order>::fromJson(std::move(body), Order::fromJson); }));
    // This must stop the test when the list is empty, since front() on an empty list is undefined.
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items.front().id, 5);
    // The address is present although its street is a nested list and not text.
    ASSERT_TRUE(page.items.front().address);
}

// Each reader is tried one element over the limit and then exactly at it. The second read shows
// that the number of elements is what was refused, as the two bodies differ by only three bytes.
TEST_F(HostileAnswerTest, AListOfTooManyElementsIsRefusedAsTooLarge) {
    // listOf(3) gives {"data":[{},{},{}]}; the first element goes in without a comma.
    const auto listOf = [](std::size_t count) {
        QByteArray text = R"({"data":[)";
        for (std::size_t i = 0; i < count; ++i)
            text += i == 0 ? "{}" : ",{}";
        return Answer::raw(200, text + "]}", "application/json");
    };
    const std::function<qint64(Json)> whole = [](Json answer) {
        return qint64(answer["data"].size());
    };
    const std::function<qint64(Json)> item = [](Json) { return qint64(1); };
    // Counts the records and ignores their values, so reading element by element gives the same
    // number as whole does. The expected result is then the same for both rows, whichever reader
    // getListRead uses.
    const std::function<qint64(ListRead<qint64>)> finish = [](ListRead<qint64> list) {
        return qint64(list.records.size());
    };
    struct Case {
        const char* name;
        // A function and not a ready task, because each row reads twice and needs a new request
        // each time.
        std::function<QCoro::Task<qint64>()> read;
    };
    const std::vector<Case> cases = {
        {"read whole",
         [&] { return client().getRead<qint64>(QStringLiteral("/orders"), std::nullopt, whole); }},
        {"read element by element",
         [&] {
             return client().getListRead<qint64, qint64>(QStringLiteral("/orders"), std::nullopt,
                                                         whole, item, finish);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on(QStringLiteral("GET"), QStringLiteral("/orders"), listOf(kMaxListElements + 1));
        try {
            // Only AnswerTooLarge is caught, so any other exception, a plain ApiException
            // included, escapes and fails the test.
            runTask(c.read());
            ADD_FAILURE() << "expected AnswerTooLarge";
        } catch (const AnswerTooLarge& error) {
            EXPECT_EQ(error.message(), ApiException::genericMessage());
            EXPECT_EQ(error.statusCode(), 200);
        }
        server.on(QStringLiteral("GET"), QStringLiteral("/orders"), listOf(kMaxListElements));
        EXPECT_EQ(runTask(c.read()), qint64(kMaxListElements));
    }
}

TEST_F(HostileAnswerTest, AnswersOverTheCapFailClearly) {
    struct Case {
        const char* name;
        Answer answer;
    };
    const QByteArray over(kMaxAnswerBytes + 1, ' ');
    // With a length header the client can refuse before reading the body; withoutLength() leaves
    // it to notice the extra byte as the data comes in. The two error rows check that the cap also
    // holds for refused answers and that their status is kept.
    const std::vector<Case> cases = {
        {"announced by its length", Answer::raw(200, over, "application/json")},
        {"found while reading", Answer::raw(200, over, "application/json").withoutLength()},
        {"error answer", Answer::raw(500, over, "text/html")},
        {"unauthorized", Answer::raw(401, over, "application/json")},
    };
    int hookCalls = 0;
    client().onUnauthorized = [&] { ++hookCalls; };
    for (const Case& c : cases) {
        server.on(QStringLiteral("GET"), QStringLiteral("/orders"), c.answer);
        // failure() returns a plain ApiException and would lose the exact type, which is what
        // matters here.
        try {
            runTask(client().get(QStringLiteral("/orders")));
            ADD_FAILURE() << c.name << ": expected AnswerTooLarge";
        } catch (const AnswerTooLarge& error) {
            EXPECT_EQ(error.message(), c.answer.status == 401
                                           ? QStringLiteral(u"انتهت الجلسة. سجّل الدخول مجددًا.")
                                           : ApiException::genericMessage())
                << c.name;
            EXPECT_EQ(error.statusCode(), c.answer.status) << c.name;
        }
    }
    // Of the four rows only the 401 calls the hook, even though its body was too large to read.
    EXPECT_EQ(hookCalls, 1);

    // At the cap itself the answer is read.
    server.on(QStringLiteral("GET"), QStringLiteral("/orders"),
              Answer::raw(200, QByteArray(kMaxAnswerBytes, 'a'), "text/plain").withoutLength());
    // A successful answer that is not JSON comes back as text under "data". Its size shows that
    // all kMaxAnswerBytes bytes arrived, and get_ref reads it without copying the large string.
    const Json answer = runTask(client().get(QStringLiteral("/orders")));
    EXPECT_EQ(answer["data"].get_ref<const std::string&>().size(), std::size_t(kMaxAnswerBytes));
}
