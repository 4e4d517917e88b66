/*
 * Checks the chat calls of a facility, the removal of a device token and the lifetime of the
 * related providers. Most tests register an answer with the fake server, run a call on thread 17,
 * then compare the parsed result and the recorded request. Long threads get special care: reading
 * them in slices must give the same messages, or the same error, as reading them in one go. One
 * test replaces the fake server with a real local socket, because it has to hold back part of an
 * answer until the newest messages have been delivered. Sending takes two forms, JSON without
 * files and a multipart form with them, and they treat the text differently.
 */
#include "core/src/json/record_reader.h"
#include "core/src/providers_chat.h"
#include "core/src/repositories/chat_repository.h"
#include "core/src/repositories/device_repository.h"
#include "tests/core/repositories/repository_fixture.h"

#include <QtCore/QPointer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <string>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;

namespace {

using Pairs = QList<QPair<QString, QString>>;

// Fixes both numbers the tests use: facility 12, as given to the repository below, and
// conversation 17, as passed to each call.
const QString messagesPath = QStringLiteral("/provider/12/chat/17/messages");

class ChatRepositoryTest : public RepositoryFixture {
protected:
    // Built through the provider-side factory, which sets the base path and the side that the
    // conversations test expects.
    ChatRepository repo = ChatRepository::provider(api, 12);
};

// These two add nothing to the fixture. They exist because TEST_F takes the suite name from the
// class, so the tests are reported under their own names with the same server and client.
class DeviceRepositoryTest : public RepositoryFixture {};
class ChatProvidersTest : public RepositoryFixture {};

// The name is appended to the content so that two files differ in their bytes as well. The leading
// 0xff can never occur in valid UTF-8, so content treated as text on its way would not compare
// equal.
UploadFile jpeg(const char* name) {
    return {q(name), QByteArray("\xff\xd8\xff") + name, QStringLiteral("image/jpeg")};
}

// Fields and files of a multipart body as (name, value) pairs; a file's value is its name.
Pairs partsOf(const RecordedRequest& request) {
    Pairs parts;
    // The presence of a file name decides what a part is, and other parts are decoded as UTF-8.
    // The parts stay in the order received, so comparing the lists also checks that order.
    for (const RecordedPart& p : request.parts)
        parts.append({p.name, p.fileName ? *p.fileName : QString::fromUtf8(p.bytes)});
    return parts;
}

// The least that the send tests need: the id 121 and the side are checked after sending. It has no
// body key, so a sent message must be readable without one.
const char* sentAnswer = R"({"data":{"id":121,"conversation_id":17,"sender_side":"provider"}})";

// The messages of a thread long enough to be read a slice at a time, newest first.
Json longThread() {
    Json data = Json::array();
    // Ids run down from 5000 to 3001, and even positions are from the provider, odd ones from the
    // patient. The tests rely on position 1999 having id 3001.
    for (int i = 0; i < 2000; ++i)
        data.push_back({{"id", 5000 - i},
                        {"sender_side", i % 2 ? "patient" : "provider"},
                        {"body", "رسالة " + std::to_string(i)},
                        {"created_at", "2026-03-01T10:00:00+02:00"}});
    return data;
}

} // namespace

TEST_F(ChatRepositoryTest, ConversationsAskForPageOne) {
    server.on(get, QStringLiteral("/provider/12/chat"),
              Answer::json(parsed(R"({"data":[{"id":3,"patient":{"name":"منى"}},{"id":"4"}],
                                      "meta":{"current_page":1,"last_page":2}})")));
    // No page is passed, yet page=1 is expected in the query below.
    const Paged<Conversation> page = runTask(repo.conversations());
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0].id, 3);
    EXPECT_EQ(page.items[0].name, q("منى"));
    // The second id is sent as the text "4" and must be read as the number 4; that conversation
    // also has no patient, which is accepted.
    EXPECT_EQ(page.items[1].id, 4);
    EXPECT_EQ(page.lastPage, 2);
    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, get);
    EXPECT_EQ(request.path, QStringLiteral("/provider/12/chat"));
    EXPECT_EQ(request.rawQuery, QStringLiteral("page=1"));
    EXPECT_EQ(repo.side(), ChatSide::provider);
}

TEST_F(ChatRepositoryTest, MessagesAskForOlderOnesOnlyWithBefore) {
    server.on(get, messagesPath,
              Answer::json(parsed(R"({"data":[{"id":119,"body":"b"},{"id":118,"body":"a"}]})")));
    for (const std::optional<qint64> before :
         {std::optional<qint64>(), std::optional<qint64>(120)}) {
        // Drops the request of the previous round, since onlyRequest expects a single one.
        server.clearRequests();
        const QList<ChatMessage> messages = runTask(repo.messages(17, before));
        ASSERT_EQ(messages.size(), 2);
        EXPECT_EQ(messages[0].id, 119); // the server's order
        EXPECT_EQ(messages[1].id, 118);
        const RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.path, messagesPath);
        // Without a message to start from there must be no query at all, which is not the same as
        // an empty one.
        EXPECT_EQ(request.rawQuery,
                  before ? std::optional<QString>(QStringLiteral("before=120")) : std::nullopt);
    }
}

TEST_F(ChatRepositoryTest, ALongThreadReadsAsAShortOneAndFailsAsOne) {
    const Json data = longThread();
    const Json answer = Json{{"data", data}};
    // Keeps the test meaningful: an answer of 65,536 bytes or less might be read in one go, and
    // the comparison below would prove nothing about slices.
    ASSERT_GT(dumpJson(answer).size(), 64 * 1024);
    server.queue(get, messagesPath, Answer::json(answer));
    const QList<ChatMessage> messages = runTask(repo.messages(17));
    // The expected list comes from the one-pass reader, so both ways of reading must agree on
    // every message.
    EXPECT_EQ(messages, ChatMessage::listFromJson(answer));
    ASSERT_EQ(messages.size(), 2000);
    EXPECT_EQ(messages[1999].id, 3001);
    // 10:00 at +02:00 is 08:00 in UTC.
    EXPECT_EQ(messages[1999].createdAt, QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC));

    Json bad = answer;
    // A number where a text belongs, far into the list: the 1500 good messages before it must not
    // come back as a partial result.
    bad["data"][1500]["body"] = 5;
    server.queue(get, messagesPath, Answer::json(bad));
    EXPECT_THROW(runTask(repo.messages(17)), RecordError);
}

TEST_F(ChatRepositoryTest, ALongThreadGivesItsNewestMessagesBeforeTheRestArrives) {
    const Json data = longThread();
    struct Case {
        const char* name;
        // Index into the thread, newest first, so 10 lies among the first messages given and 1500
        // well after them.
        int bad; // the message whose body is no text; -1: none
        bool newest;
    };
    const std::vector<Case> cases = {
        {"every message reads", -1, true},
        {"a bad message after the newest ones: they show, the read fails", 1500, true},
        {"a bad message among the newest ones: nothing shows first", 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json answer = Json{{"data", data}};
        if (c.bad >= 0)
            answer["data"][c.bad]["body"] = 5;
        const QByteArray body = dumpJson(answer);
        // The answer's head, then the rest only once the newest messages have been given: the
        // read cannot end unless they came first. Without them the answer goes whole.
        const qsizetype cut = c.newest ? 20 * 1024 : body.size();
        // No port is named, so the system picks a free one and each round gets its own server. The
        // client below is pointed at that port.
        QTcpServer tcp;
        ASSERT_TRUE(tcp.listen(QHostAddress::LocalHost));
        QPointer<QTcpSocket> peer;
        QObject::connect(&tcp, &QTcpServer::newConnection, [&] {
            peer = tcp.nextPendingConnection();
            QObject::connect(peer, &QTcpSocket::readyRead, [&] {
                if (!peer->readAll().contains("\r\n\r\n"))
                    return;
                // Content-Length announces the full body although only the first cut bytes follow,
                // so the client keeps waiting for the rest. With the 20,480 byte cut, the read
                // stays open until shown sends what is missing.
                peer->write(
                    "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                    QByteArray::number(body.size()) + "\r\n\r\n" + body.first(cut));
            });
        });
        const auto client = std::make_shared<ApiClient>(
            tokens, QStringLiteral("http://127.0.0.1:") + QString::number(tcp.serverPort()));
        const ChatRepository held = ChatRepository::provider(client, 12);
        // Stays empty unless the callback runs, which is how the last checks of the round tell
        // whether anything was shown early.
        std::optional<QList<ChatMessage>> newest;
        // Receives the newest messages while the read is still open, then releases the remaining
        // bytes. If the repository called it only at the end, the read would wait for data that is
        // never sent.
        const auto shown = [&](QList<ChatMessage> messages) {
            EXPECT_FALSE(newest) << "given once";
            newest = std::move(messages);
            peer->write(body.sliced(cut));
        };
        // The reference for both outcomes: it gives the messages of a good answer and throws for a
        // spoiled one.
        const auto whole = [&] { return ChatMessage::listFromJson(answer); };
        if (c.bad < 0) {
            EXPECT_EQ(runTask(held.messages(17, std::nullopt, shown)), whole());
        } else {
            try {
                runTask(held.messages(17, std::nullopt, shown));
                // Records the failure without leaving the test, so the remaining cases still run.
                ADD_FAILURE() << "read";
            } catch (const RecordError& e) {
                EXPECT_THROW(whole(), RecordError);
                // EXPECT_THROW does not hand over the exception, so the reference is run again to
                // get its text. The sliced read must report the same words as the one-pass read,
                // not a position within its slice.
                try {
                    whole();
                } catch (const RecordError& expected) {
                    EXPECT_STREQ(e.what(), expected.what());
                }
            }
        }
        // Fatal on a mismatch, so the comparison below runs only when the callback behaved as the
        // case expects.
        ASSERT_EQ(newest.has_value(), c.newest);
        if (newest) {
            // The expectation is built from the unspoiled data: reading the answer with the bad
            // message at 1500 would throw, though its newest messages are good.
            EXPECT_EQ(*newest, ChatMessage::listFromJson(Json{{"data", data}})
                                   .first(qsizetype(ChatRepository::kNewestFirst)));
        }
    }
}

TEST_F(ChatRepositoryTest, SendWithoutFilesSendsTheTextAsTyped) {
    server.on(post, messagesPath, Answer::json(parsed(sentAnswer)));
    // Padded, blank and empty texts are all sent as they are; refusing an empty message is not
    // done at this level.
    for (const char* text : {"  النتيجة جاهزة  ", "   ", ""}) {
        server.clearRequests();
        const ChatMessage sent = runTask(repo.send(17, q(text)));
        EXPECT_EQ(sent.id, 121);
        EXPECT_EQ(sent.senderSide, ChatSide::provider);
        const RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.method, post);
        EXPECT_EQ(request.path, messagesPath);
        EXPECT_EQ(request.body, QByteArray(R"({"body":")") + text + R"("})");
        EXPECT_TRUE(request.parts.isEmpty());
    }
}

TEST_F(ChatRepositoryTest, SendWithFilesSendsAFormWithTheTrimmedText) {
    struct Case {
        const char* text;
        Pairs parts;
    };
    // With files the text is trimmed. A blank one leaves no body part at all, while " شوف الصورة "
    // loses its outer spaces and comes before the files. Each file is a separate part under the
    // repeated name files[], in the order given.
    const std::vector<Case> cases = {
        {"   ",
         {{QStringLiteral("files[]"), QStringLiteral("scan.jpg")},
          {QStringLiteral("files[]"), q("صورة.jpg")}}},
        {" شوف الصورة ",
         {{QStringLiteral("body"), q("شوف الصورة")},
          {QStringLiteral("files[]"), QStringLiteral("scan.jpg")},
          {QStringLiteral("files[]"), q("صورة.jpg")}}},
    };
    server.on(post, messagesPath, Answer::json(parsed(sentAnswer)));
    for (const Case& c : cases) {
        server.clearRequests();
        EXPECT_EQ(runTask(repo.send(17, q(c.text), {jpeg("scan.jpg"), jpeg("صورة.jpg")})).id, 121);
        const RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.path, messagesPath);
        EXPECT_TRUE(request.header("content-type")->startsWith("multipart/form-data"));
        EXPECT_EQ(partsOf(request), c.parts) << c.text;
        // Ensures there is a last part before back() is used on it.
        ASSERT_EQ(request.parts.size(), c.parts.size());
        EXPECT_EQ(request.parts.back().contentType, QByteArray("image/jpeg"));
        // The last file has a non-ASCII name, and its content must still arrive unaltered, the
        // non-text bytes included.
        EXPECT_EQ(request.parts.back().bytes, jpeg("صورة.jpg").bytes);
    }
}

TEST_F(ChatRepositoryTest, AFileWithABadMediaTypeSendsNothing) {
    UploadFile bad = jpeg("x.jpg");
    // A media type needs a type and a subtype with a slash between them, which "jpeg" lacks. The
    // bad file follows a good one, so the files must all be checked before anything is sent.
    bad.mime = QStringLiteral("jpeg");
    EXPECT_THROW(runTask(repo.send(17, q("x"), {jpeg("a.jpg"), bad})), FormatError);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ChatRepositoryTest, MalformedAnswersFailTheReading) {
    // A thread without data is an error here, not an empty one; a map in place of the list and
    // numbers in place of messages fail as well.
    for (const char* body : {R"({})", R"({"data":{"id":1}})", R"({"data":[1,2]})"}) {
        server.queue(get, messagesPath, Answer::json(parsed(body)));
        EXPECT_THROW(runTask(repo.messages(17)), RecordError) << body;
    }
    // Sending expects a single message under data, so even a list holding one valid message is
    // refused.
    for (const char* body : {R"({})", R"({"data":[{"id":1}]})", R"({"data":"sent"})"}) {
        server.queue(post, messagesPath, Answer::json(parsed(body)));
        EXPECT_THROW(runTask(repo.send(17, q("x"))), RecordError) << body;
    }
    server.queue(get, QStringLiteral("/provider/12/chat"), Answer::json(parsed(R"({"data":{}})")));
    EXPECT_THROW(runTask(repo.conversations()), RecordError);
}

TEST_F(ChatRepositoryTest, FailuresReachTheCallerAsApiException) {
    server.on(post, messagesPath, Answer::json(parsed(R"({"message":"المحادثة مغلقة"})"), 403));
    try {
        // Caught by hand so that the status and the server's own message can be checked.
        runTask(repo.send(17, q("x")));
        ADD_FAILURE() << "expected an ApiException";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.statusCode(), 403);
        EXPECT_EQ(e.message(), q("المحادثة مغلقة"));
    }
}

TEST_F(DeviceRepositoryTest, UnregisterDeletesTheToken) {
    server.on(QStringLiteral("DELETE"), QStringLiteral("/devices"),
              Answer::json(parsed(R"({"message":"ok"})")));
    // The token travels in the body of the DELETE, not in the path, and the answer comes back
    // whole.
    const Json answer = runTask(DeviceRepository(api).unregister(QStringLiteral("tok-1")));
    EXPECT_EQ(answer, parsed(R"({"message":"ok"})"));
    const RecordedRequest request = onlyRequest();
    EXPECT_EQ(request.method, QStringLiteral("DELETE"));
    EXPECT_EQ(request.path, QStringLiteral("/devices"));
    EXPECT_EQ(request.body, QByteArray(R"({"token":"tok-1"})"));
}

TEST_F(ChatProvidersTest, OneInstanceForTheWholeRun) {
    // The client is overridden with the fixture's own, so the repositories made here are bound to
    // the fake server.
    kit::ProviderContainer container{{apiClientProvider.overrideWithValue(api)}};
    const auto chat = container.read(providerChatRepositoryProvider(12));
    const auto other = container.read(providerChatRepositoryProvider(13));
    // Gives pending clean-up a chance to run. If an unwatched repository were dropped, the next
    // read would create a new one and the comparison with chat would fail.
    QCoreApplication::processEvents(); // nothing is dropped when unwatched
    EXPECT_EQ(container.read(providerChatRepositoryProvider(12)), chat);
    EXPECT_NE(other, chat);
    EXPECT_EQ(chat->base(), QStringLiteral("/provider/12/chat"));
    EXPECT_EQ(other->base(), QStringLiteral("/provider/13/chat"));
    // Each provider is read twice and must give the same handle; a second push or realtime
    // instance would not share the state of the first.
    EXPECT_EQ(container.read(deviceRepositoryProvider), container.read(deviceRepositoryProvider));
    EXPECT_EQ(container.read(pushServiceProvider), container.read(pushServiceProvider));
    EXPECT_EQ(container.read(realtimeProvider), container.read(realtimeProvider));
}
