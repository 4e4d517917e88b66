/*
 * Drives an API client against a scripted HTTP server on the loopback interface and checks both
 * ends: what the server recorded, and the Json, record or exception the caller gets. A test
 * scripts answers with on or queue, runs the call through runTask or failure, then looks at the
 * recorded requests, which loops clear between rounds where they look at a single request. Later
 * tests cover time limits, damaged bodies, reading on another thread and long lists whose first
 * rows arrive ahead of the rest. Those make the order of steps visible with semaphores, a stalling
 * proxy and posted events, so the order in which they block and release matters.
 */
#include "tests/core/api/api_fixture.h"
#include "tests/core/api/split_server.h"
#include "tests/support/core/locked_storage.h"

#include "core/src/json/record_reader.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QSemaphore>
#include <QtCore/QThread>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QTest>

#include <atomic>
#include <functional>
#include <string>

using namespace zuvo;
using namespace zuvo::test;
using namespace std::chrono_literals;

namespace {

using ApiClientTest = ApiFixture;

// Expected whenever no usable answer arrived: refused, dropped, timed out or undecodable. Such
// failures share this text and carry no status.
const QString noConnection = QStringLiteral(u"تعذّر الاتصال بالخادم. تأكد من الإنترنت وحاول مجددًا.");

// The decoded query as (key, value) pairs, for comparison.
using Pairs = QList<QPair<QString, QString>>;

} // namespace

// Null and empty text drop out of the query, and when nothing is left the "?" goes too. Zero,
// false and a single space are values and stay. A list repeats its key, so "ids":[3,4] is sent as
// ids=3 and ids=4.
TEST_F(ApiClientTest, QueryLeavesOutAbsentAndEmptyEntriesOnly) {
    struct Case {
        const char* name;
        std::optional<Json> query;
        std::optional<Pairs> sent; // absent: no "?" at all
    };
    // In the last case an unescaped "&" would split q in two and make x=1 a pair of its own, and a
    // bare "+" could be decoded as a space. The comma in status has to stay inside one value.
    const std::vector<Case> cases = {
        {"no query", std::nullopt, std::nullopt},
        {"absent status, page 1", parsedJson(R"({"status":null,"page":1})"),
         Pairs{{QStringLiteral("page"), QStringLiteral("1")}}},
        {"only an empty status", parsedJson(R"({"status":""})"), std::nullopt},
        {"empty object", Json::object(), std::nullopt},
        {"zero, false, list and spaces stay",
         parsedJson(R"({"page":0,"active":false,"ids":[3,4],"q":" "})"),
         Pairs{{QStringLiteral("page"), QStringLiteral("0")},
               {QStringLiteral("active"), QStringLiteral("false")},
               {QStringLiteral("ids"), QStringLiteral("3")},
               {QStringLiteral("ids"), QStringLiteral("4")},
               {QStringLiteral("q"), QStringLiteral(" ")}}},
        {"delimiters and Arabic text survive",
         parsedJson(R"({"q":"+20 100&x=1","name":"أحمد علي","status":"quoted,accepted"})"),
         Pairs{{QStringLiteral("q"), QStringLiteral("+20 100&x=1")},
               {QStringLiteral("name"), QStringLiteral(u"أحمد علي")},
               {QStringLiteral("status"), QStringLiteral("quoted,accepted")}}},
    };
    server.on(QStringLiteral("GET"), QStringLiteral("/orders"), Answer::json(Json::object()));
    for (const Case& c : cases) {
        // The recording grows with each call, so it is emptied to leave just this case's request.
        // The scripted answer stays in place.
        server.clearRequests();
        runTask(client().get(QStringLiteral("/orders"), c.query));
        const RecordedRequest request = onlyRequest();
        // Checked apart from the pairs, because an empty list of pairs could not tell a bare "?"
        // from no query at all.
        EXPECT_EQ(request.rawQuery.has_value(), c.sent.has_value()) << c.name;
        if (c.sent) {
            EXPECT_EQ(request.query, *c.sent) << c.name;
        }
    }
}

// An object comes back as it is and other content is wrapped under "data". An empty body gives
// {"data":""}, even with status 204, while a JSON null gives {"data":null}. The content type
// decides whether the body is parsed: {"ok":true} sent as text/plain stays a string, and JSON that
// does not parse falls back to its text instead of failing.
TEST_F(ApiClientTest, SuccessfulAnswersComeBackAsObjects) {
    struct Case {
        const char* name;
        Answer answer;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"object as it is, key order kept",
         Answer::json(parsedJson(R"({"zeta":1,"data":{"b":1,"a":2},"alpha":null})")),
         R"({"zeta":1,"data":{"b":1,"a":2},"alpha":null})"},
        {"created", Answer::json(parsedJson(R"({"id":5})"), 201), R"({"id":5})"},
        {"list under data", Answer::json(parsedJson(R"([{"id":1},{"id":2}])")),
         R"({"data":[{"id":1},{"id":2}]})"},
        {"empty JSON body", Answer::raw(200, {}, "application/json"), R"({"data":""})"},
        {"no content", Answer::raw(204, {}, {}), R"({"data":""})"},
        {"top-level text", Answer::json(Json("تم")), R"({"data":"تم"})"},
        {"top-level null", Answer::json(nullptr), R"({"data":null})"},
        {"top-level number", Answer::json(Json(2.0)), R"({"data":2.0})"},
        {"JSON with a charset",
         Answer::raw(200, R"({"ok":true})", "application/json; charset=utf-8"), R"({"ok":true})"},
        {"vendor JSON type", Answer::raw(200, R"({"ok":true})", "application/problem+json"),
         R"({"ok":true})"},
        {"an object sent as plain text stays text",
         Answer::raw(200, R"({"ok":true})", "text/plain"), R"({"data":"{\"ok\":true}"})"},
        {"broken JSON stays text", Answer::raw(200, "{oops", "application/json"),
         R"({"data":"{oops"})"},
        {"HTML stays text", Answer::raw(200, "<p>مرحبا</p>", "text/html; charset=utf-8"),
         R"({"data":"<p>مرحبا</p>"})"},
    };
    for (const Case& c : cases) {
        server.queue(QStringLiteral("GET"), QStringLiteral("/me"), c.answer);
        const Json answer = runTask(client().get(QStringLiteral("/me")));
        // The texts are compared rather than the values, since Json treats 2.0 and 2 as equal and
        // the difference would go unnoticed.
        EXPECT_EQ(answer.dump(), parsedJson(c.expected).dump()) << c.name;
    }
}

// Two calls run without a stored token and two with one; the count of storage reads shows when the
// client looks the token up.
TEST_F(ApiClientTest, HeadersCarryTheTokenOnlyWhenOneIsStored) {
    server.on(QStringLiteral("GET"), QStringLiteral("/me"), Answer::json(Json::object()));

    runTask(client().get(QStringLiteral("/me")));
    runTask(client().get(QStringLiteral("/me")));
    for (const RecordedRequest& request : server.requests()) {
        EXPECT_EQ(request.header("Accept"), QByteArray("application/json"));
        EXPECT_EQ(request.header("Accept-Language"), QByteArray("ar"));
        EXPECT_EQ(request.header("Authorization"), std::nullopt);
        EXPECT_EQ(request.header("Cookie"), std::nullopt);
    }
    // One read for each of the two calls. If the absence were remembered, a token stored later
    // would not be noticed by a client already running.
    EXPECT_EQ(storage->reads(), 2) << "a read that finds nothing is not cached";

    // Written straight into the storage, without telling the client, so that just a fresh read can
    // find it.
    storage->values.insert(TokenStorage::defaultKey, QStringLiteral("tok-123"));
    server.clearRequests();
    runTask(client().get(QStringLiteral("/me")));
    runTask(client().get(QStringLiteral("/me")));
    // A loop over an empty list would pass without checking anything, so the count is settled
    // first.
    ASSERT_EQ(server.requests().size(), 2);
    for (const RecordedRequest& request : server.requests())
        EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer tok-123"));
    // The two reads from before plus one: the third call finds the token and the fourth reuses it.
    EXPECT_EQ(storage->reads(), 3) << "the found token is cached";
}

// The first answer sets a cookie whose Path=/ covers /me, so a client with a working cookie jar
// would return it with the second call.
TEST_F(ApiClientTest, CookiesAreNeitherKeptNorSent) {
    server.queue(QStringLiteral("GET"), QStringLiteral("/me"),
                 Answer::json(Json::object()).withHeader("Set-Cookie", "session=abc; Path=/"));
    server.queue(QStringLiteral("GET"), QStringLiteral("/me"), Answer::json(Json::object()));
    runTask(client().get(QStringLiteral("/me")));
    runTask(client().get(QStringLiteral("/me")));
    // Stops here if a request is missing, as the next line indexes the second one.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests()[1].header("Cookie"), std::nullopt);
}

// The same checks run over each verb with and without a body. A call without a body must send
// neither bytes nor a Content-Type, so a missing body stays distinct from an empty object.
TEST_F(ApiClientTest, EveryVerbSendsItsJsonBodyInKeyOrder) {
    const Json body = parsedJson(R"({"zeta":"ي","alpha":[1,2.5],"note":null,"ok":false})");
    struct Case {
        const char* verb;
        // Wrapping the call lets one loop run overloads with different arguments. The lambdas hold
        // path and body by reference, so both must outlive the table.
        std::function<QCoro::Task<Json>(ApiClient&)> call;
        bool hasBody;
    };
    const QString path = QStringLiteral("/provider/7/orders/9");
    const std::vector<Case> cases = {
        {"POST", [&](ApiClient& c) { return c.post(path, body); }, true},
        {"POST", [&](ApiClient& c) { return c.post(path); }, false},
        {"PUT", [&](ApiClient& c) { return c.put(path, body); }, true},
        {"PATCH", [&](ApiClient& c) { return c.patch(path, body); }, true},
        {"DELETE", [&](ApiClient& c) { return c.del(path, body); }, true},
        {"DELETE", [&](ApiClient& c) { return c.del(path); }, false},
        {"GET", [&](ApiClient& c) { return c.get(path); }, false},
    };
    for (const Case& c : cases) {
        server.clearRequests();
        server.on(QString::fromLatin1(c.verb), path, Answer::json(parsedJson(R"({"done":1})")));
        const Json answer = runTask(c.call(client()));
        EXPECT_EQ(answer, parsedJson(R"({"done":1})")) << c.verb;
        const RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.method, QString::fromLatin1(c.verb));
        EXPECT_EQ(request.path, path);
        if (c.hasBody) {
            EXPECT_EQ(request.body, dumpJson(body)) << c.verb;
            EXPECT_EQ(request.header("Content-Type"), QByteArray("application/json")) << c.verb;
            // Equality with the original also means that the null note and the false ok were sent;
            // a body keeps a null that a query would leave out.
            EXPECT_EQ(request.json, body) << c.verb;
        } else {
            EXPECT_TRUE(request.body.isEmpty()) << c.verb;
            EXPECT_EQ(request.header("Content-Type"), std::nullopt) << c.verb;
        }
    }
    // An empty object is a body, not the absence of one.
    server.clearRequests();
    // The POST answer scripted in the loop still serves this call, as clearing the recording
    // leaves scripted answers alone.
    runTask(client().post(path, Json::object()));
    EXPECT_EQ(onlyRequest().body, QByteArray("{}"));
}

// Parts must arrive in the order they were added, with binary content unchanged and Arabic text
// intact. Names and media types are the two things that are altered on the way: quotes are escaped
// and the type is put in lower case.
TEST_F(ApiClientTest, MultipartSendsFieldsInOrderThenFilesWithArabicNames) {
    server.on(QStringLiteral("POST"), QStringLiteral("/provider/7/orders/9/results"),
              Answer::json(parsedJson(R"({"data":{"id":1}})")));
    // Contains a line that begins like a boundary delimiter, which has to come through as plain
    // content.
    const QByteArray pdf("%PDF-1.4\r\n--not-a-boundary\r\n\0\x01\xff", 29);
    // The blank line looks like the one that ends a part's headers, and 0xff is not valid UTF-8,
    // so treating the content as text would change it.
    const QByteArray jpeg("\xff\xd8\xff\xe0\r\n\r\nJFIF", 12);
    FormData form;
    form.addField(QStringLiteral("title"), QStringLiteral(u"صورة الدم"))
        .addField(QStringLiteral("record_date"), QStringLiteral("2024-01-31"))
        .addField(QStringLiteral("note"), QString())
        .addFile(QStringLiteral("files[]"),
                 {QStringLiteral(u"نتيجة التحليل.pdf"), pdf, QStringLiteral("application/pdf")})
        .addFile(QStringLiteral("files[]"),
                 {QStringLiteral(u"صورة \"1\".jpg"), jpeg, QStringLiteral("Image/JPEG")});

    const Json answer =
        runTask(client().post(QStringLiteral("/provider/7/orders/9/results"), form));
    EXPECT_EQ(answer, parsedJson(R"({"data":{"id":1}})"));

    const RecordedRequest request = onlyRequest();
    EXPECT_TRUE(request.header("Content-Type").value_or("").startsWith("multipart/form-data"));
    // Three fields and two files. The null note counts: it is sent as a part with no bytes instead
    // of being left out.
    ASSERT_EQ(request.parts.size(), 5);
    const auto& parts = request.parts;
    EXPECT_EQ(parts[0].name, QStringLiteral("title"));
    EXPECT_EQ(parts[0].bytes, QStringLiteral(u"صورة الدم").toUtf8());
    // The missing file name is what tells a plain field from a file.
    EXPECT_EQ(parts[0].fileName, std::nullopt);
    EXPECT_EQ(parts[1].name, QStringLiteral("record_date"));
    EXPECT_EQ(parts[2].name, QStringLiteral("note"));
    EXPECT_TRUE(parts[2].bytes.isEmpty());
    EXPECT_EQ(parts[3].name, QStringLiteral("files[]"));
    EXPECT_EQ(parts[3].fileName, QStringLiteral(u"نتيجة التحليل.pdf"));
    EXPECT_EQ(parts[3].contentType, QByteArray("application/pdf"));
    EXPECT_EQ(parts[3].bytes, pdf);
    // A bare quote would end the quoted filename parameter early, so each of the two is sent as
    // %22.
    EXPECT_EQ(parts[4].fileName, QStringLiteral(u"صورة %221%22.jpg"));
    // Added as "Image/JPEG"; the type is normalised before it becomes a header.
    EXPECT_EQ(parts[4].contentType, QByteArray("image/jpeg"));
    EXPECT_EQ(parts[4].bytes, jpeg);
    EXPECT_EQ(request.header("Authorization"), std::nullopt);
}

// Fixes the body byte for byte, which the parsed parts could not do: a file with no media type
// must have no Content-Type line at all, not an empty or default one, while its typed neighbour
// keeps its own.
TEST_F(ApiClientTest, AFileWithoutAMediaTypeGoesWithoutAContentTypeBesideTypedOnes) {
    server.on(QStringLiteral("POST"), QStringLiteral("/upload"), Answer::json(Json::object()));
    FormData form;
    form.addField(QStringLiteral("source"), QStringLiteral("x"))
        .addFile(QStringLiteral("file"), {QStringLiteral("a.csv"), "a,b\r\n", std::nullopt})
        .addFile(QStringLiteral("file2"),
                 {QStringLiteral("b.pdf"), "%PDF", QStringLiteral("application/pdf")});
    runTask(client().post(QStringLiteral("/upload"), form));
    const RecordedRequest request = onlyRequest();
    const QByteArray type = request.header("Content-Type").value_or(QByteArray());
    const qsizetype at = type.indexOf("boundary=");
    ASSERT_GE(at, 0) << type.toStdString();
    // Skips the 9 characters of "boundary=".
    QByteArray boundary = type.mid(at + 9);
    // The parameter may be quoted, and the quotes are not part of the boundary that appears in the
    // body.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.size() - 2);
    // A delimiter line is two hyphens followed by the boundary; the closing one has two more
    // hyphens after it.
    const QByteArray dash = "--" + boundary;
    // The CSV content ends with its own line break, and the delimiter brings another, hence the
    // two in a row after "a,b". Losing one of them would shorten the file.
    EXPECT_EQ(request.body,
              dash + "\r\nContent-Disposition: form-data; name=\"source\"\r\n\r\nx\r\n" + dash +
                  "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.csv\"\r\n\r\n"
                  "a,b\r\n\r\n" +
                  dash +
                  "\r\nContent-Disposition: form-data; name=\"file2\"; filename=\"b.pdf\"\r\n"
                  "Content-Type: application/pdf\r\n\r\n%PDF\r\n" +
                  dash + "--\r\n");
}

// Taken out are the embeddings and overrides U+202A to U+202E, the isolates U+2066 to U+2069 and
// the marks U+200E, U+200F and U+061C. Left in, an override draws the rest of a name backwards, so
// that a file ending in .jpg can look like one ending in .pdf.
TEST_F(ApiClientTest, FileNamesAreSentWithoutTheControlsThatReorderText) {
    server.on(QStringLiteral("POST"), QStringLiteral("/upload"), Answer::json(Json::object()));
    struct Case {
        QString name;
        QString sent;
    };
    // Letters that run right to left by nature need no control character, so this name is expected
    // back unchanged.
    const QString arabic = QStringLiteral(u"نتيجة.pdf");
    const std::vector<Case> cases = {
        // Shows as "scanfdp.jpg" where the override is obeyed.
        {QStringLiteral(u"scan\u202Efdp.jpg"), QStringLiteral("scanfdp.jpg")},
        {QStringLiteral(u"\u202A\u202B\u202C\u202D\u202Ea.pdf"), QStringLiteral("a.pdf")},
        {QStringLiteral(u"\u2066\u2067\u2068\u2069b.png"), QStringLiteral("b.png")},
        {QStringLiteral(u"\u200Ec\u200F\u061C.jpg"), QStringLiteral("c.jpg")},
        // Arabic text, a joiner and a no-break space are not reordering controls.
        {arabic, arabic},
        {QStringLiteral(u"d\u200D\u00A0e.pdf"), QStringLiteral(u"d\u200D\u00A0e.pdf")},
    };
    for (const Case& c : cases) {
        server.clearRequests();
        FormData form;
        form.addFile(QStringLiteral("files[]"),
                     {c.name, QByteArray("x"), QStringLiteral("application/pdf")});
        runTask(client().post(QStringLiteral("/upload"), form));
        const RecordedRequest request = onlyRequest();
        // Guards the index into parts below.
        ASSERT_EQ(request.parts.size(), 1) << c.name.toStdString();
        EXPECT_EQ(request.parts[0].fileName, c.sent) << c.name.toStdString();
    }
}

// The bad type sits on the last file, behind a valid field and a valid file, so the form has to be
// checked as a whole before sending starts. The error is a FormatError, not an ApiException, as no
// server was involved.
TEST_F(ApiClientTest, BadMediaTypeFailsBeforeAnythingIsSent) {
    server.on(QStringLiteral("POST"), QStringLiteral("/upload"), Answer::json(Json::object()));
    // The QString() here is a type that was given and is invalid. A file without a type is
    // expressed by std::nullopt instead, and that one is accepted.
    for (const QString& mime : {QStringLiteral("pdf"), QString(), QStringLiteral("image/"),
                                QStringLiteral("/jpeg"), QStringLiteral("image jpeg"),
                                QStringLiteral("image/jpeg; q"), QStringLiteral(u"صورة/jpeg")}) {
        FormData form;
        form.addField(QStringLiteral("title"), QStringLiteral("x"))
            .addFile(QStringLiteral("files[]"),
                     {QStringLiteral("a.pdf"), "%PDF", QStringLiteral("application/pdf")})
            .addFile(QStringLiteral("files[]"), {QStringLiteral("b.bin"), "bytes", mime});
        EXPECT_THROW(runTask(client().post(QStringLiteral("/upload"), form)), FormatError)
            << mime.toStdString();
    }
    // Looked at once after the loop, so it covers all the forms tried above.
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(storage->reads(), 0) << "not even the token was looked up";
}

// Outer spaces go and type and subtype become lower case, but a parameter value keeps its case:
// "text/csv;charset=UTF-8" gives "text/csv; charset=UTF-8". A missing subtype, an empty or
// unfinished parameter and inner spaces give nothing. So does a line break, which would otherwise
// begin a new header line.
TEST(MediaType, ParsesAndNormalises) {
    struct Case {
        QString text;
        std::optional<QByteArray> parsed;
    };
    for (const Case& c : {
             Case{QStringLiteral("application/pdf"), QByteArray("application/pdf")},
             Case{QStringLiteral(" Image/JPEG "), QByteArray("image/jpeg")},
             Case{QStringLiteral("text/csv;charset=UTF-8"), QByteArray("text/csv; charset=UTF-8")},
             Case{QStringLiteral("text/plain; name=\"a b\""),
                  QByteArray("text/plain; name=\"a b\"")},
             Case{QStringLiteral("application/vnd.ms-excel"),
                  QByteArray("application/vnd.ms-excel")},
             Case{QStringLiteral("pdf"), std::nullopt},
             Case{QStringLiteral("image/jpeg;"), std::nullopt},
             Case{QStringLiteral("image/jpeg; q="), std::nullopt},
             Case{QStringLiteral("image/jp eg"), std::nullopt},
             Case{QStringLiteral("text/plain; name=\"open"), std::nullopt},
             Case{QStringLiteral("image/jpeg\r\nX-Evil: 1"), std::nullopt},
         })
        EXPECT_EQ(parseMediaType(c.text), c.parsed) << c.text.toStdString();
}

// The storage's own exception type must come through. Turned into an ApiException, it would look
// to the caller like a problem with the server or the connection.
TEST_F(ApiClientTest, StorageFailureReachesTheCallerUnchanged) {
    // A secure storage that cannot be read: the request is never sent.
    ApiClient broken(std::make_shared<TokenStorage>(std::make_shared<LockedStorage>()),
                     server.baseUrl());
    EXPECT_THROW(runTask(broken.get(QStringLiteral("/me"))), kit::SecureStorageError);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ApiClientTest, RefusedConnectionIsNoAnswer) {
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Once the listener is closed again, nothing accepts
    // there and a connection is refused.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    ApiClient refused(tokens, QStringLiteral("http://127.0.0.1:%1/api").arg(port));
    const ApiException error = failure(refused.get(QStringLiteral("/me")));
    EXPECT_EQ(error.message(), noConnection);
    // A status exists only when an HTTP answer came, so its absence is how callers tell this
    // failure from a server's refusal.
    EXPECT_EQ(error.statusCode(), std::nullopt);
    EXPECT_EQ(error.code(), std::nullopt);
    EXPECT_TRUE(error.errors().isEmpty());
}

TEST_F(ApiClientTest, DroppedConnectionIsNoAnswerAndCallsNoHook) {
    int hookCalls = 0;
    // Captures a local by reference, so the hook must not run after the test has ended.
    client().onUnauthorized = [&] { ++hookCalls; };
    server.on(QStringLiteral("GET"), QStringLiteral("/me"), Answer::dropped());
    const ApiException error = failure(client().get(QStringLiteral("/me")));
    EXPECT_EQ(error.message(), noConnection);
    EXPECT_EQ(error.statusCode(), std::nullopt);
    EXPECT_EQ(hookCalls, 0);
    // A lower bound, because a GET may be repeated when its connection is lost. What counts is
    // that the request reached the server before the drop.
    EXPECT_GE(server.requests().size(), 1);
}

namespace {

// What a call gave or threw, as one text to compare.
template <class Call> std::string outcomeOf(Call call) {
    // Turns ApiException alone into text. Other exceptions pass through, and countOf relies on
    // that to describe them itself.
    try {
        return "answer " + call().dump();
    } catch (const ApiException& e) {
        // Status and code are written as "none" when absent, so two failures give equal text only
        // when message, status, code and field errors agree.
        std::string text = "ApiException " + e.message().toStdString() + " status " +
                           (e.statusCode() ? std::to_string(*e.statusCode()) : "none") + " code " +
                           e.code().value_or(QStringLiteral("none")).toStdString();
        for (const auto& [name, message] : e.errors())
            text += " " + name.toStdString() + ": " + message.toStdString();
        return text;
    }
}

} // namespace

// A 200 whose body cannot be decoded counts as no answer: the status already received is withheld.
// Handing on the part that did decode would pass a truncated answer off as a success.
TEST_F(ApiClientTest, ASuccessWhoseBodyDoesNotDecompressIsNoAnswer) {
    // The raw deflate stream of a JSON answer: its first half, then bytes that are no stream.
    const QByteArray whole = qCompress(QByteArray(R"({"data":")") + QByteArray(4000, 'a') +
                                       QByteArray(4000, 'b') + R"("})")
                                 .mid(4); // qCompress puts the length first
    // Begins as a valid stream and breaks off halfway, so the error shows up later than with the
    // 200 bytes of 0xff, which are wrong from the start.
    const QByteArray cut = whole.first(whole.size() / 2) + QByteArray(64, '\xff');
    struct Case {
        const char* name;
        QByteArray body;
        std::function<QCoro::Task<Json>(ApiClient&)> call;
    };
    const auto get = [](ApiClient& api) { return api.get(QStringLiteral("/answer")); };
    const auto post = [](ApiClient& api) {
        return api.post(QStringLiteral("/answer"), parsedJson(R"({"x":1})"));
    };
    // The reader returns what it is given, which makes the result of getRead comparable with that
    // of get.
    const auto read = [](ApiClient& api) {
        return api.getRead<Json>(QStringLiteral("/answer"), std::nullopt,
                                 [](Json answer) { return answer; });
    };
    const std::vector<Case> cases = {
        {"GET, cut", cut, get},
        {"POST, cut", cut, post},
        {"read in the pool, cut", cut, read},
        {"GET, no stream at all", QByteArray(200, '\xff'), get},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer answer =
            Answer::raw(200, c.body, "application/json").withHeader("Content-Encoding", "deflate");
        server.on(QStringLiteral("GET"), QStringLiteral("/answer"), answer);
        server.on(QStringLiteral("POST"), QStringLiteral("/answer"), answer);
        const ApiException error = failure(c.call(client()));
        EXPECT_EQ(error.message(), noConnection);
        EXPECT_EQ(error.statusCode(), std::nullopt);
    }
    // The whole stream still reads.
    server.on(
        QStringLiteral("GET"), QStringLiteral("/answer"),
        Answer::raw(200, whole, "application/json").withHeader("Content-Encoding", "deflate"));
    // 4000 times "a" and 4000 times "b" make 8000. This shows that the encoding itself is handled,
    // so the failures above come from the damage to the stream.
    EXPECT_EQ(runTask(client().get(QStringLiteral("/answer")))["data"].get<std::string>().size(),
              8000U);
}

// Each scripted answer is fetched both ways and the outcomes are compared as text, so get sets the
// standard and no expected text has to be kept per case.
TEST_F(ApiClientTest, ReadingInThePoolSeesWhatGetSeesAndFailsAsGetFails) {
    struct Case {
        const char* name;
        Answer answer;
    };
    const std::vector<Case> cases = {
        {"object", Answer::json(parsedJson(R"({"data":[{"id":1}],"meta":{"total":1}})"))},
        {"list under data", Answer::json(parsedJson(R"([1,2])"))},
        {"broken JSON stays text", Answer::raw(200, "{oops", "application/json")},
        {"no content", Answer::raw(204, {}, {})},
        {"field errors", Answer::json(parsedJson(R"({"message":"m","errors":{"a":["x"]}})"), 422)},
        {"coded refusal", Answer::json(parsedJson(R"({"message":"لا","code":"bad_state"})"), 409)},
        {"unauthorized", Answer::json(parsedJson(R"({"message":"Unauthenticated."})"), 401)},
        {"server error page", Answer::raw(500, "<h1>oops</h1>", "text/html")},
        {"dropped connection", Answer::dropped()},
    };
    int hookCalls = 0;
    client().onUnauthorized = [&] { ++hookCalls; };
    const QString path = QStringLiteral("/orders");
    for (const Case& c : cases) {
        server.on(QStringLiteral("GET"), path, c.answer);
        const std::string viaGet = outcomeOf([&] { return runTask(client().get(path)); });
        // Atomic because the reader sets it on another thread than the one that checks it.
        std::atomic<bool> read = false;
        const std::string inPool = outcomeOf([&] {
            return runTask(client().getRead<Json>(path, std::nullopt, [&](Json answer) {
                read = true;
                return answer;
            }));
        });
        EXPECT_EQ(inPool, viaGet) << c.name;
        // outcomeOf starts its text with "answer" when the call returned, so this catches both a
        // reader run on a failure and one skipped on a success. Broken JSON counts as a success
        // here, since it arrives as text.
        EXPECT_EQ(read, viaGet.starts_with("answer")) << c.name << ": read only on success";
    }
    // One case answers 401 and is fetched twice, which makes two calls of the hook; the other
    // statuses and the dropped connection add none.
    EXPECT_EQ(hookCalls, 2) << "once for each 401 answer, pool or not";
}

// The reader throws on its own thread, and the caller must catch the same type with the same text,
// not a wrapped or generic error.
TEST_F(ApiClientTest, ReadingRunsOffTheUiThreadAndItsErrorArrivesAsThrown) {
    server.on(QStringLiteral("GET"), QStringLiteral("/orders"),
              Answer::json(parsedJson(R"({"data":[{"id":"x"}]})")));
    // Stays null if the reader does not run, which keeps the later comparison with the current
    // thread from passing by accident. It needs no lock, as it is read after the call has
    // finished.
    QThread* readingThread = nullptr;
    try {
        runTask(client().getRead<int>(QStringLiteral("/orders"), parsedJson(R"({"page":1})"),
                                      [&](Json answer) -> int {
                                          readingThread = QThread::currentThread();
                                          // Puts the answer into the message, so the check of
                                          // what() also proves that the reader was given the
                                          // complete answer.
                                          throw RecordError(answer.dump());
                                      }));
        ADD_FAILURE() << "expected a RecordError";
    } catch (const RecordError& error) {
        EXPECT_STREQ(error.what(), R"({"data":[{"id":"x"}]})");
    }
    EXPECT_NE(readingThread, nullptr);
    EXPECT_NE(readingThread, QThread::currentThread());
    EXPECT_EQ(onlyRequest().rawQuery, QStringLiteral("page=1"));
}

// Destroys the client while its reader is blocked on another thread. The call must still finish,
// so what it needs from then on may not belong to the client.
TEST_F(ApiClientTest, ClientMayGoWhileItsAnswerIsRead) {
    server.on(QStringLiteral("GET"), QStringLiteral("/orders"),
              Answer::json(parsedJson(R"({"data":[7]})")));
    auto client = std::make_unique<ApiClient>(tokens, server.baseUrl());
    std::atomic<bool> reading = false;
    QSemaphore mayFinish;
    // The task is kept and not awaited yet. It makes progress while the event loop runs in the
    // wait below.
    QCoro::Task<qint64> task =
        client->getRead<qint64>(QStringLiteral("/orders"), std::nullopt, [&](Json answer) {
            reading = true;
            // Keeps the reader inside its work until the client is gone.
            mayFinish.acquire();
            return answer["data"][0].get<qint64>();
        });
    // Runs the event loop, which the network needs, until the reader has really begun. Destroying
    // the client sooner would test a request under way instead.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reading.load(); }));
    client.reset();
    // Has to follow the reset: released first, the reader could finish while the client still
    // exists and the test would show nothing.
    mayFinish.release();
    EXPECT_EQ(runTask(std::move(task)), 7);
}

namespace {

class ShortTimeoutsTest : public ApiFixture {
protected:
    // 300 ms to connect and 1500 ms to wait for data. The gap leaves room for a delay that passes
    // one limit but not the other.
    ShortTimeoutsTest() : ApiFixture(ApiTimeouts{300ms, 1500ms}) {}
};

} // namespace

TEST_F(ShortTimeoutsTest, SilentServerRunsIntoTheReceiveTimeout) {
    server.on(QStringLiteral("GET"), QStringLiteral("/slow"),
              Answer::json(Json::object()).after(10s));
    QElapsedTimer clock;
    clock.start();
    const ApiException error = failure(client().get(QStringLiteral("/slow")));
    EXPECT_EQ(error.message(), noConnection);
    EXPECT_EQ(error.statusCode(), std::nullopt);
    // 5 percent off 1500 ms is 1425, so 1350 leaves a little more room. Ending near 300 ms would
    // mean that the connect limit had cut the call.
    EXPECT_GE(clock.elapsed(), 1350) << "coarse timers may fire 5% early, no more";
    // Below the 10 s after which the server would answer, so the call was ended by the limit and
    // not by that answer.
    EXPECT_LT(clock.elapsed(), 8000);
}

// 700 ms lies between the limits of 300 and 1500 ms, so a connect limit still running after the
// connection stands would end this call.
TEST_F(ShortTimeoutsTest, AnswerSlowerThanTheConnectTimeoutStillArrives) {
    // Once the request is out only the receive limit applies.
    server.on(QStringLiteral("GET"), QStringLiteral("/slow"),
              Answer::json(parsedJson(R"({"ok":1})")).after(700ms));
    EXPECT_EQ(runTask(client().get(QStringLiteral("/slow"))), parsedJson(R"({"ok":1})"));
}

namespace {

// A deadline for the whole answer well under what a trickling answer takes, and a silence limit
// that a byte a second never reaches.
class AnswerDeadlineTest : public ApiFixture {
protected:
    // 2 s each to connect and to wait in silence, 3 s for the whole answer. Bytes one second apart
    // restart the silence limit each time, which leaves the third value to end the call.
    AnswerDeadlineTest() : ApiFixture(ApiTimeouts{2000ms, 2000ms, 3000ms}) {}
};

} // namespace

// Data keeps arriving here, yet the failure must look like that of a silent server: the same
// message and no status, even though the headers of a 200 may have been received.
TEST_F(AnswerDeadlineTest, ATricklingAnswerEndsAtTheDeadlineAsASilentServerDoes) {
    struct Case {
        const char* name;
        std::function<QCoro::Task<Json>(ApiClient&)> call;
    };
    const std::vector<Case> cases = {
        {"GET", [](ApiClient& api) { return api.get(QStringLiteral("/slow")); }},
        {"POST with a body",
         [](ApiClient& api) { return api.post(QStringLiteral("/slow"), Json::object()); }},
        {"read in the pool",
         [](ApiClient& api) {
             return api.getRead<Json>(QStringLiteral("/slow"), std::nullopt,
                                      [](Json answer) { return answer; });
         }},
    };
    // 60 bytes at a byte a second: a minute, were nothing to bound it.
    const Answer trickling =
        Answer::raw(200, QByteArray(R"({"data":")") + QByteArray(49, 'x') + R"("})",
                    "application/json")
            .trickled(1s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.on(QStringLiteral("GET"), QStringLiteral("/slow"), trickling);
        server.on(QStringLiteral("POST"), QStringLiteral("/slow"), trickling);
        QElapsedTimer clock;
        clock.start();
        const ApiException error = failure(c.call(client()));
        EXPECT_EQ(error.message(), noConnection);
        EXPECT_EQ(error.statusCode(), std::nullopt);
        // 2850 is 3000 less 5 percent. An end by one of the 2 s limits would come too early and
        // fail here.
        EXPECT_GE(clock.elapsed(), 2850) << "coarse timers may fire 5% early, no more";
        EXPECT_LT(clock.elapsed(), 9000);
    }
}

namespace {

// Forwards connections to the stand-in server, but holds back everything a client sends for
// `stall` after its first bytes. The client's socket buffers fill up, so it spends that long
// sending its body.
class StallingProxy {
public:
    // Listens on a port the system picks. A failure throws, as a constructor has no result to
    // report it with.
    StallingProxy(quint16 target, std::chrono::milliseconds stall) {
        if (!server_.listen(QHostAddress::LocalHost, 0))
            throw std::runtime_error("proxy: cannot listen");
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this, target, stall] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket* client = server_.nextPendingConnection())
                relay(client, target, stall);
        });
    }

    QString baseUrl() const {
        return QStringLiteral("http://127.0.0.1:%1/api").arg(server_.serverPort());
    }

private:
    // Needs nothing of the proxy, hence static. What a connection uses hangs on client: upstream
    // is its child, the handlers have it as context, and it deletes itself on disconnecting.
    static void relay(QTcpSocket* client, quint16 target, std::chrono::milliseconds stall) {
        // Without a limit the socket would take the whole upload into memory, and the sender would
        // not feel the stall.
        client->setReadBufferSize(64 * 1024); // unread bytes stay in the kernel: back pressure
        auto* upstream = new QTcpSocket(client);
        // Shared, because the copies of forward and the timer must see one flag, and they run long
        // after this function has returned.
        auto held = std::make_shared<bool>(true);
        const auto forward = [client, upstream, held] {
            // Bytes move once the stall is over and upstream is connected. Either may come last,
            // so forward is run on both events as well as on new data, and a call that comes too
            // early leaves the bytes unread.
            if (!*held && upstream->state() == QAbstractSocket::ConnectedState)
                upstream->write(client->readAll());
        };
        QObject::connect(upstream, &QTcpSocket::connected, client, forward);
        QObject::connect(client, &QTcpSocket::readyRead, client, forward);
        // Answers go back without delay; the stall applies to the upload alone.
        QObject::connect(upstream, &QTcpSocket::readyRead, client,
                         [client, upstream] { client->write(upstream->readAll()); });
        // disconnectFromHost sends what is still waiting to be written before it closes, so the
        // end of an answer is not lost.
        QObject::connect(upstream, &QTcpSocket::disconnected, client,
                         &QTcpSocket::disconnectFromHost);
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // The stall starts when the connection is taken over. With client as context, the timer
        // does not fire for a socket already deleted.
        QTimer::singleShot(stall, client, [held, forward] {
            *held = false;
            // A full read buffer brings no further readyRead, so without this call the upload
            // would stay stuck after the stall.
            forward();
        });
        upstream->connectToHost(QHostAddress::LocalHost, target);
    }

    QTcpServer server_;
};

} // namespace

TEST_F(ShortTimeoutsTest, StalledUploadIsNotCutByEitherTimeout) {
    // The client is held sending for longer than both limits together; on a busy machine all
    // three stretch alike, as the server's reading of 40 MB does.
    const std::chrono::milliseconds stall = scaledTimeout(3000ms);
    StallingProxy proxy(server.port(), stall);
    // Before scaling the limits are 500 and 2000 ms, 2500 together, against a stall of 3000. If
    // they ran while the body is being sent, one after the other or alone, the call would fail.
    ApiClient viaProxy(tokens, proxy.baseUrl(),
                       ApiTimeouts{scaledTimeout(500ms), scaledTimeout(2000ms)});
    server.on(QStringLiteral("POST"), QStringLiteral("/upload"),
              Answer::json(parsedJson(R"({"ok":1})")));
    FormData form;
    constexpr int fileSize = 8 * 1024 * 1024; // more than loopback buffers hold
    // Each file is filled with its own letter, so content that is swapped or mixed up shows; the
    // fifth gets "e".
    for (int i = 0; i < 5; ++i)
        form.addFile(QStringLiteral("files[]"),
                     {QStringLiteral("r%1.pdf").arg(i), QByteArray(fileSize, char('a' + i)),
                      QStringLiteral("application/pdf")});
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(runTask(viaProxy.post(QStringLiteral("/upload"), form), 30s),
              parsedJson(R"({"ok":1})"));
    // 95 percent of the stall, 2850 ms before scaling. An upload that finished sooner was not held
    // up, and the test would have proved nothing about the limits.
    EXPECT_GE(clock.elapsed(), stall.count() * 95 / 100);
    const RecordedRequest request = onlyRequest();
    ASSERT_EQ(request.parts.size(), 5);
    EXPECT_EQ(request.parts[4].bytes, QByteArray(fileSize, 'e'));
}

// The base address comes from the build setting and must end in "/api" without a slash, because
// paths are appended with a slash of their own: id 42 adds "/attachments/42".
TEST(ZuvoConfig, Endpoints) {
    EXPECT_EQ(ZuvoConfig::apiBaseUrl(), QStringLiteral(ZUVO_API_BASE_URL));
    EXPECT_TRUE(ZuvoConfig::apiBaseUrl().startsWith(u"https://"));
    EXPECT_TRUE(ZuvoConfig::apiBaseUrl().endsWith(u"/api"));
    EXPECT_EQ(ZuvoConfig::attachmentUrl(42),
              ZuvoConfig::apiBaseUrl() + QStringLiteral("/attachments/42"));
    EXPECT_EQ(ZuvoConfig::realtimeUrl(), QStringLiteral("ws://127.0.0.1:8080"));
}

namespace {

// How many records call gives, or how it fails.
template <class Call> std::string countOf(Call call) {
    // Errors that are not ApiExceptions, such as one thrown by a reader, become "error ..." so
    // that they too can be compared as text.
    try {
        // The size is wrapped in Json because outcomeOf calls dump on its result; 3000 records
        // give "answer 3000".
        return outcomeOf([&] { return Json(call().size()); });
    } catch (const std::exception& e) {
        return std::string("error ") + e.what();
    }
}

// The names of the employees of a summary's answer, in order; throws when one is no text.
std::vector<std::string> namesOf(Json answer) {
    std::vector<std::string> names;
    for (const Json& row : answer.at("data").at("employees"))
        names.push_back(row.at("name").get<std::string>());
    return names;
}

} // namespace

// The server sends the start of the answer and keeps the rest back until the first rows have been
// shown. Each case is then read again in one piece, and both outcomes must agree, errors included.
TEST_F(ApiClientTest, ALongListNestedInTheAnswerShowsItsFirstRowsBeforeTheRestArrives) {
    Json employees = Json::array();
    for (int i = 0; i < 3000; ++i)
        employees.push_back({{"name", "موظف " + std::to_string(i)}, {"present_days", i % 30}});
    Json daily = Json::array();
    for (int i = 0; i < 500; ++i)
        daily.push_back({{"name", "موظف"}, {"date", "2026-03-01"}});
    struct Case {
        const char* name;
        int bad;     // the employee whose name is no text; -1: none
        bool broken; // that employee's text does not parse either
        // Whether the first rows are expected ahead of the rest. It also decides how much the
        // server sends at the start.
        bool early;
    };
    const std::vector<Case> cases = {
        {"every row reads", -1, false, true},
        {"a row that does not read, deep in the list: the first rows, then its error", 2500, false,
         true},
        {"a row that does not parse, deep in the list: the first rows, then its error", 2500, true,
         true},
        {"a row that does not read among the first: nothing early", 3, false, false},
        {"a row that does not parse among the first: nothing early", 3, true, false},
    };
    // Forty short rows fit into the first 16 KiB many times over, while row 2500 lies far behind
    // them. Row 3 is among the forty, which is why a fault there must keep them from being shown.
    constexpr std::size_t kFirst = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json answer = {{"data", {{"employees", employees}, {"daily", daily}}}, {"meta", {}}};
        // Changes the copy inside answer. The list employees stays whole and provides the expected
        // first rows further down.
        if (c.bad >= 0)
            answer["data"]["employees"][c.bad]["name"] = 5;
        QByteArray body = dumpJson(answer);
        if (c.broken) {
            // A Json value cannot hold a syntax error, so the damage is done in the text. No other
            // row has a number as its name, so the search finds the right one; the doubled comma
            // then breaks the parse.
            const QByteArray bad = R"({"name":5,)";
            const qsizetype at = body.indexOf(bad);
            ASSERT_GE(at, 0);
            body.replace(at, bad.size(), R"({"name":5,,)");
        }
        // Without the first rows the answer goes whole at once.
        SplitServer split(body, c.early ? 16 * 1024 : body.size());
        ApiClient held(tokens, split.baseUrl());
        std::optional<std::vector<std::string>> first;
        ListHead<std::vector<std::string>> head;
        head.count = kFirst;
        head.path = {"data", "employees"};
        head.shown = [&](std::vector<std::string> names) {
            EXPECT_FALSE(first) << "given once";
            first = std::move(names);
            // The rest is held back until this call, so rows given late would leave the answer
            // incomplete. That is the proof that they came early.
            split.send();
        };
        const std::string outcome = countOf([&] {
            return runTask(held.getRead<std::vector<std::string>>(
                QStringLiteral("/summary"), std::nullopt, namesOf, head, {"data", "daily"}));
        });
        // As the whole answer reads when it comes at once.
        server.on(QStringLiteral("GET"), QStringLiteral("/summary"),
                  Answer::raw(200, body, "application/json"));
        // The same bytes in one piece and read without a head serve as the reference, so no error
        // text has to be written down here.
        const std::string whole = countOf([&] {
            return runTask(client().getRead<std::vector<std::string>>(QStringLiteral("/summary"),
                                                                      std::nullopt, namesOf));
        });
        if (c.bad < 0) {
            EXPECT_EQ(outcome, "answer 3000");
        }
        EXPECT_EQ(outcome, whole);
        ASSERT_EQ(first.has_value(), c.early);
        if (first) {
            // Built with the same reader from the undamaged list. That is valid for the early
            // cases, as their bad row lies beyond the first forty.
            const std::vector<std::string> all =
                namesOf(Json{{"data", {{"employees", employees}}}});
            EXPECT_EQ(*first, std::vector<std::string>(all.begin(), all.begin() + kFirst));
        }
    }
}

TEST_F(ApiClientTest, ALongListIsParsedWholeOnlyOnceItsFirstRowsAreShown) {
    // The whole answer at once: its first rows and the whole read are ready together, and the
    // whole read must not take the machine while the first rows are being shown.
    Json rows = Json::array();
    for (int i = 0; i < 5000; ++i)
        rows.push_back({{"name", "سطر " + std::to_string(i)}});
    server.on(QStringLiteral("GET"), QStringLiteral("/rows"),
              Answer::raw(200, dumpJson(Json{{"data", rows}}), "application/json"));
    // The first rows are read by the same item reader: more items read than they hold, before
    // they are shown, means the whole read had begun. The first rows' read holds on until then
    // (or long enough to tell that it waits for them).
    std::atomic<bool> shown = false;
    // Counts the items of both reads together, and is atomic because they may run on different
    // threads.
    std::atomic<std::size_t> items = 0;
    std::atomic<bool> wholeBeforeShown = false;
    QSemaphore wholeBegun;
    const std::function<std::size_t(Json)> read = [](Json answer) {
        return answer.at("data").size();
    };
    const std::function<int(Json)> readItem = [&](Json) {
        const std::size_t n = ++items;
        // The first item waits up to a second for a sign of the whole read, which gives a read
        // that starts too soon time to show itself. When the order is right, the wait simply runs
        // out.
        if (n == 1)
            wholeBegun.tryAcquire(1, 1000);
        // The first rows account for kFirstRows items. One more while nothing has been shown must
        // come from the whole read, and the release then ends the wait above at once.
        if (n > kFirstRows && !shown) {
            wholeBeforeShown = true;
            wholeBegun.release();
        }
        return 1;
    };
    // read and finish both yield the number of rows, so the result is 5000 whichever of them
    // delivers it.
    const std::function<std::size_t(ListRead<int>)> finish = [](ListRead<int> list) {
        return std::size_t(list.records.size());
    };
    std::optional<std::size_t> first;
    const std::function<void(std::size_t)> firstShown = [&](std::size_t count) {
        first = count;
        shown = true;
    };
    EXPECT_EQ(
        runTask(client().getListRead<std::size_t, int>(QStringLiteral("/rows"), std::nullopt, read,
                                                       readItem, finish, firstRows(firstShown))),
        5000U);
    EXPECT_EQ(first, kFirstRows);
    EXPECT_FALSE(wholeBeforeShown);
}

namespace {

// Stands in for a screen: what is shown asks for a paint once its layouts have run, as nested
// widgets do (each layout posting the next), and the paint runs paint.
class PaintingScreen : public QObject {
public:
    explicit PaintingScreen(std::function<void()> paint) : paint_(std::move(paint)) {}
    void show() {
        // Three layouts run before the paint: the count goes from 3 to 2 and to 1, each posting
        // another layout, and at 0 the paint is posted.
        layouts_ = 3;
        // Posted and not sent, so show returns before a layout has run. The queue takes ownership
        // of the event, which is why it is allocated with new.
        QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::LayoutRequest) {
            // The paint is posted at low priority and runs behind normal events already waiting. A
            // client that lets just one turn of the event loop pass would therefore go on too
            // soon.
            if (--layouts_ > 0)
                QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
            else
                QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest),
                                            Qt::LowEventPriority);
            return true;
        }
        if (event->type() == QEvent::UpdateRequest) {
            paint_();
            return true;
        }
        return QObject::event(event);
    }

private:
    std::function<void()> paint_;
    int layouts_ = 0;
};

} // namespace

// Stricter than waiting for the callback to return: here the callback merely asks for a paint,
// which comes several events later, and the whole read has to wait for that.
TEST_F(ApiClientTest, ALongListIsParsedWholeOnlyOnceItsFirstRowsArePainted) {
    Json rows = Json::array();
    for (int i = 0; i < 5000; ++i)
        rows.push_back({{"name", "سطر " + std::to_string(i)}});
    server.on(QStringLiteral("GET"), QStringLiteral("/rows"),
              Answer::raw(200, dumpJson(Json{{"data", rows}}), "application/json"));
    // More items read than the first rows hold, before their paint has ended, means the whole
    // read had begun. The paint holds on until then (or long enough to tell that it waits).
    std::atomic<bool> painted = false;
    std::atomic<std::size_t> items = 0;
    std::atomic<bool> wholeBeforePainted = false;
    QSemaphore wholeBegun;
    PaintingScreen screen([&] {
        // Blocks the painting thread for up to half a second, so that a whole read begun too soon
        // can count past the first rows while painted is still false.
        wholeBegun.tryAcquire(1, 500);
        painted = true;
    });
    const std::function<std::size_t(Json)> read = [](Json answer) {
        return answer.at("data").size();
    };
    const std::function<int(Json)> readItem = [&](Json) {
        // The exchange lets one item alone release the paint, although thousands may pass here.
        // The count comes first in the condition, so it rises for each item.
        if (++items > kFirstRows && !painted && !wholeBeforePainted.exchange(true))
            wholeBegun.release();
        return 1;
    };
    const std::function<std::size_t(ListRead<int>)> finish = [](ListRead<int> list) {
        return std::size_t(list.records.size());
    };
    const std::function<void(std::size_t)> firstShown = [&](std::size_t) { screen.show(); };
    EXPECT_EQ(
        runTask(client().getListRead<std::size_t, int>(QStringLiteral("/rows"), std::nullopt, read,
                                                       readItem, finish, firstRows(firstShown))),
        5000U);
    // The call has returned by now, so the paint must have taken place before the whole result was
    // delivered.
    EXPECT_TRUE(painted);
    EXPECT_FALSE(wholeBeforePainted);
}

// Holding the rest back must not lose it: reading has to resume after the paint and go on to the
// last row.
TEST_F(ApiClientTest, ALongListLongerThanTheReplysBufferArrivesWholeAfterItsFirstRowsArePainted) {
    // Megabytes more than the reply buffers: while the first rows are painted the rest waits in
    // the connection, and it must all come once they are.
    Json rows = Json::array();
    const std::string filler(160, 'x');
    for (int i = 0; i < 30000; ++i)
        rows.push_back({{"name", "سطر " + std::to_string(i)}, {"note", filler}});
    const QByteArray body = dumpJson(Json{{"data", rows}});
    // The filler alone is 30000 times 160 bytes, 4.8 million, against the 4194304 required. The
    // check keeps a later change to the rows from making the body too small for its purpose.
    ASSERT_GT(body.size(), 4 * 1024 * 1024);
    server.on(QStringLiteral("GET"), QStringLiteral("/rows"),
              Answer::raw(200, body, "application/json"));
    // A plain bool is enough, since the reading functions do not touch it; the paint runs in the
    // event loop of the thread that checks it.
    bool painted = false;
    PaintingScreen screen([&] { painted = true; });
    const std::function<std::size_t(Json)> read = [](Json answer) {
        return answer.at("data").size();
    };
    const std::function<std::string(Json)> readItem = [](Json row) {
        return row.at("name").get<std::string>();
    };
    const std::function<std::size_t(ListRead<std::string>)> finish =
        [](ListRead<std::string> list) { return std::size_t(list.records.size()); };
    std::optional<std::size_t> first;
    const std::function<void(std::size_t)> firstShown = [&](std::size_t count) {
        first = count;
        screen.show();
    };
    // The count of 30000 would come out short, or the parse would fail, if part of the body went
    // missing around the pause.
    EXPECT_EQ(
        runTask(client().getListRead<std::size_t, std::string>(
            QStringLiteral("/rows"), std::nullopt, read, readItem, finish, firstRows(firstShown))),
        30000U);
    EXPECT_EQ(first, kFirstRows);
    EXPECT_TRUE(painted);
}
