#include "core/src/providers_chat.h"
#include "core/src/realtime/realtime_client.h"
#include "tests/core/repositories/repository_fixture.h"
#include "tests/support/core/app_harness.h"
#include "tests/support/core/stand_in_realtime_server.h"
#include "tests/support/core/wait_until.h"

#include <QtCore/QCoreApplication>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <functional>
#include <memory>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;
using namespace std::chrono_literals;

namespace {

const QString authPath = QStringLiteral("/broadcasting/auth");

// What one listener received.
struct Heard {
    QList<RealtimeEvent> events;
    // Counts how often the stream was reported as ended. Cancelling leaves it at 0, disposing the
    // client brings it to 1.
    int done = 0;
};

// A switched-on client against the stand-in realtime server, authorised by the stand-in web API.
class RealtimeClientTest : public ::testing::Test {
protected:
    // Also runs while the fixture's members are being initialised, so it may use realtime but
    // nothing declared after client. The short reconnect delay keeps the tests that lose a
    // connection quick.
    RealtimeOptions switchedOn() const {
        RealtimeOptions options;
        options.enabled = true;
        options.url = realtime.url();
        options.appKey = realtime.appKey();
        options.reconnectDelay = 50ms;
        return options;
    }

    // The callbacks hold heard by reference, so it has to outlive the subscription. The tests
    // declare it first, which destroys it last.
    RealtimeSubscription listen(const QString& name, Heard& heard) {
        return client->channel(name).listen(
            &context, [&heard](const RealtimeEvent& e) { heard.events.append(e); },
            [&heard] { ++heard.done; });
    }

    // Takes the name as the server knows it, with the private- prefix that listen() leaves out.
    bool subscribedTo(const QString& channel) {
        return waitUntil([&] { return realtime.subscriptions().contains(channel); });
    }

    // Every message this client sent arrived before the server saw this channel subscribed, as
    // one socket keeps their order.
    void roundTrip() {
        // The number grows across calls, so each channel is new. A repeated name might still be
        // subscribed from before, and the wait would then prove nothing.
        static int n = 0;
        const QString name = QStringLiteral("sync.") + QString::number(++n);
        Heard heard;
        const RealtimeSubscription sync = listen(name, heard);
        // A failed assertion here leaves just this helper, not the test that called it.
        ASSERT_TRUE(subscribedTo(QStringLiteral("private-") + name));
        // Remembered so that sentExceptSyncs() can leave out the helper's own traffic. The
        // subscription itself ends with this scope, so it does not hold the socket open.
        syncs.append(QStringLiteral("private-") + name);
    }

    // Gives the messages with this event name that the test itself caused. A message without a
    // channel name counts as one of them, because syncs holds no empty name. Each message must
    // have a data object, as it is read through a const reference that cannot add one.
    QList<Json> sentExceptSyncs(const QString& event) const {
        QList<Json> sent;
        for (const Json& message : realtime.receivedEvents(event)) {
            const QString channel = toQString(message["data"].value("channel", std::string()));
            if (!syncs.contains(channel))
                sent.append(message);
        }
        return sent;
    }

    // The order of these members matters. The web API signs for realtime, api needs the address of
    // server, and client needs api and the options built from realtime. Destruction runs the other
    // way, so the client goes before the servers it talks to.
    StandInRealtimeServer realtime;
    SigningStandInServer server{realtime};
    std::shared_ptr<ApiClient> api = std::make_shared<ApiClient>(
        std::make_shared<TokenStorage>(std::make_shared<kit::FakeSecureStorage>()),
        server.baseUrl());
    QObject context;
    std::unique_ptr<RealtimeClient> client = std::make_unique<RealtimeClient>(api, switchedOn());
    QStringList syncs;
};

// Builds the subscription message the server should receive, for comparison as a whole.
Json subscribeMessage(const QString& auth, const QString& channel) {
    return Json{{"event", "pusher:subscribe"},
                {"data", Json{{"auth", toStd(auth)}, {"channel", toStd(channel)}}}};
}

} // namespace

TEST_F(RealtimeClientTest, TheFirstListenerConnectsAndSubscribesWithTheSignature) {
    EXPECT_EQ(realtime.connectionsMade(), 0); // nothing before a listener
    Heard heard;
    const RealtimeSubscription subscription = listen(QStringLiteral("conversation.5"), heard);
    ASSERT_TRUE(waitUntil([&] { return client->isConnected(); }));
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));

    // Read after the subscription is seen, when the socket has its id. The request body and the
    // signature below are both built from it.
    const QString socketId = realtime.lastSocketId();
    EXPECT_EQ(
        realtime.connectionPaths(),
        QStringList{QStringLiteral("/app/stand-in-key?protocol=7&client=zuvo-lab&version=0.1")});
    const QList<RecordedRequest> auths = server.requestsTo(post, authPath);
    ASSERT_EQ(auths.size(), 1);
    EXPECT_EQ(auths[0].body, QByteArray(R"({"socket_id":")") + socketId.toUtf8() +
                                 R"(","channel_name":"private-conversation.5"})");
    // Compares everything the server received, so an extra message before or after the
    // subscription would fail here too.
    EXPECT_EQ(realtime.received(),
              QList<Json>{subscribeMessage(
                  realtime.signature(socketId, QStringLiteral("private-conversation.5")),
                  QStringLiteral("private-conversation.5"))});
    EXPECT_EQ(realtime.rejectedSubscriptions(), 0);
    EXPECT_EQ(heard.done, 0);
}

TEST_F(RealtimeClientTest, AnEventReachesTheListenersOfItsChannelOnly) {
    Heard first, second, other;
    const RealtimeSubscription a = listen(QStringLiteral("conversation.5"), first);
    const RealtimeSubscription b = listen(QStringLiteral("conversation.5"), second);
    const RealtimeSubscription c = listen(QStringLiteral("conversation.6"), other);
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.6")));
    EXPECT_EQ(server.requestsTo(post, authPath).size(), 2); // one per channel, not per listener

    realtime.trigger(QStringLiteral("private-conversation.5"), QStringLiteral("message.sent"),
                     Json{{"id", 9}, {"body", "أهلًا"}});
    realtime.trigger(QStringLiteral("private-conversation.6"), QStringLiteral("message.read"),
                     Json::object());
    // The event for conversation.6 was sent second over the same socket, so once it is here the
    // earlier one has arrived as well. That makes it sound to check the other lists without
    // another wait, and to expect exactly one event in each.
    ASSERT_TRUE(waitUntil([&] { return !other.events.isEmpty(); }));
    // Listeners see the channel name they asked for, without the private- prefix used on the wire.
    const RealtimeEvent expected{QStringLiteral("message.sent"), QStringLiteral("conversation.5"),
                                 Json{{"id", 9}, {"body", "أهلًا"}}};
    EXPECT_EQ(first.events, QList<RealtimeEvent>{expected});
    EXPECT_EQ(second.events, QList<RealtimeEvent>{expected});
    ASSERT_EQ(other.events.size(), 1);
    EXPECT_EQ(other.events[0].event, QStringLiteral("message.read"));
}

TEST_F(RealtimeClientTest, ADroppedConnectionReconnectsAndSubscribesAgain) {
    Heard heard;
    const RealtimeSubscription subscription = listen(QStringLiteral("conversation.5"), heard);
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));
    QList<bool> changes;
    QObject watcher; // goes before changes
    // Connected after the first subscription, so the list starts with the loss: false for the
    // drop, then true for the new socket.
    QObject::connect(client.get(), &RealtimeClient::connectionChanged, &watcher,
                     [&](bool connected) { changes.append(connected); });

    realtime.dropConnections();
    // Waiting for the second connection first makes sure that the next check is not met by the old
    // socket's subscription.
    ASSERT_TRUE(waitUntil([&] { return realtime.connectionsMade() == 2; }));
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));
    EXPECT_TRUE(client->isConnected());
    EXPECT_EQ(changes, (QList<bool>{false, true}));
    // Authorised again for the new socket.
    const QList<RecordedRequest> auths = server.requestsTo(post, authPath);
    ASSERT_EQ(auths.size(), 2);
    // The signature covers the socket id, so the one from the first socket is no use now and the
    // request must name the new id.
    EXPECT_EQ(auths[1].json->value("socket_id", std::string()), toStd(realtime.lastSocketId()));
    EXPECT_EQ(realtime.rejectedSubscriptions(), 0);

    realtime.trigger(QStringLiteral("private-conversation.5"), QStringLiteral("message.sent"),
                     Json{{"id", 10}});
    ASSERT_TRUE(waitUntil([&] { return heard.events.size() == 1; }));
    EXPECT_EQ(heard.done, 0); // the stream goes on through the reconnection
}

TEST_F(RealtimeClientTest, AServerThatIsDownIsTriedAgainUntilItAnswers) {
    quint16 port = 0;
    {
        // Started just to obtain a port. When the scope ends the server is gone, and connections
        // to that port are refused.
        const StandInRealtimeServer gone;
        port = gone.port();
    }
    RealtimeOptions options = switchedOn();
    options.url = QStringLiteral("ws://127.0.0.1:") + QString::number(port);
    // Replaces the fixture's client, which has had no listener and so has opened no socket.
    client = std::make_unique<RealtimeClient>(api, options);
    Heard heard;
    const RealtimeSubscription subscription = listen(QStringLiteral("conversation.5"), heard);
    // Refused twice before the service comes up.
    ASSERT_TRUE(waitUntil([&] { return client->reconnectAttempts() >= 2; }));
    EXPECT_FALSE(client->isConnected());

    // Comes up on the port the client has been trying all along, with no new call to listen().
    const StandInRealtimeServer back(port);
    ASSERT_TRUE(waitUntil(
        [&] { return back.subscriptions().contains(QStringLiteral("private-conversation.5")); }));
    EXPECT_TRUE(client->isConnected());
    // A successful connection sets the count back to zero, so a later loss starts counting afresh.
    EXPECT_EQ(client->reconnectAttempts(), 0);
    EXPECT_EQ(heard.done, 0);
}

TEST_F(RealtimeClientTest, TheLastListenerUnsubscribesAndTheLastChannelCloses) {
    Heard first, second;
    RealtimeSubscription a = listen(QStringLiteral("conversation.5"), first);
    RealtimeSubscription b = listen(QStringLiteral("conversation.5"), second);
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));

    // One of two listeners leaves, which must not touch the channel they share.
    a.cancel();
    // An unsubscription caused by the cancel would have reached the server before this marker, so
    // finding none afterwards is real evidence and not just an early look.
    roundTrip();
    EXPECT_TRUE(sentExceptSyncs(QStringLiteral("pusher:unsubscribe")).isEmpty());
    EXPECT_TRUE(realtime.subscriptions().contains(QStringLiteral("private-conversation.5")));

    b.cancel();
    // No channel is left once this listener goes, so the client closes the socket. The
    // unsubscription is still sent before that.
    ASSERT_TRUE(waitUntil([&] { return realtime.openConnections() == 0; }));
    const QList<Json> unsubscribed = sentExceptSyncs(QStringLiteral("pusher:unsubscribe"));
    ASSERT_EQ(unsubscribed.size(), 1);
    EXPECT_EQ(unsubscribed[0], (Json{{"event", "pusher:unsubscribe"},
                                     {"data", Json{{"channel", "private-conversation.5"}}}}));
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(first.done + second.done, 0); // cancelled listeners are not told the stream ended
}

TEST_F(RealtimeClientTest, AListenerGoesWithItsContext) {
    Heard heard;
    auto owner = std::make_unique<QObject>();
    const RealtimeSubscription subscription =
        client->channel(QStringLiteral("conversation.5"))
            .listen(owner.get(), [&](const RealtimeEvent& e) { heard.events.append(e); });
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));
    owner.reset();
    // Destroying the context ends the subscription at once, before the event loop runs again.
    EXPECT_FALSE(subscription.active());
    ASSERT_TRUE(waitUntil([&] { return realtime.openConnections() == 0; }));
    EXPECT_EQ(realtime.receivedEvents(QStringLiteral("pusher:unsubscribe")).size(), 1);
}

TEST_F(RealtimeClientTest, AChannelLeftWhileItsAuthorisationRunsIsNotSubscribed) {
    Heard first, left;
    // Keeps the socket open after the other channel is left. The signature prepared below is made
    // for this socket's id, so it stays valid and nothing but the client's own check can hold back
    // the subscription.
    const RealtimeSubscription a = listen(QStringLiteral("conversation.5"), first);
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));
    // A valid signature, answered after the listener has gone.
    server.queue(
        post, authPath,
        Answer::json(
            Json{{"auth", toStd(realtime.signature(realtime.lastSocketId(),
                                                   QStringLiteral("private-conversation.6")))}})
            .after(100ms));
    RealtimeSubscription b = listen(QStringLiteral("conversation.6"), left);
    // The cancel must fall between the request and its answer, so the test waits until the server
    // has the request and then has 100ms in hand.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(post, authPath).size() == 2; }));
    b.cancel();
    server.on(QStringLiteral("GET"), QStringLiteral("/later"),
              Answer::json(Json::object()).after(200ms));
    // This request is made after the authorisation and takes 200ms against its 100ms, so the late
    // answer has been handled when it returns.
    runTask(api->get(QStringLiteral("/later"))); // past the late answer
    // Flushes the socket: a subscription sent on the late answer would be at the server by now.
    roundTrip();
    EXPECT_FALSE(realtime.subscriptions().contains(QStringLiteral("private-conversation.6")));
    EXPECT_EQ(sentExceptSyncs(QStringLiteral("pusher:subscribe")).size(), 1);
}

TEST(RealtimeAuthorisationTest, AFailedAuthorisationIsTriedAgainUntilTheChannelIsLive) {
    struct Case {
        const char* name;
        std::function<Answer(const StandInRealtimeServer&)> first; // the first authorisation
        // What the first attempt leaves: no subscription, one the service rejects, or a request
        // still on the wire when the attempt is given up.
        enum { nothing, rejected, late } sends = nothing;
    };
    const QString channel = QStringLiteral("private-conversation.5");
    const std::vector<Case> cases = {
        {"refused",
         [](const auto&) {
             return Answer::json(Json{{"message", "Forbidden"}}, 403);
         }},
        {"without auth",
         [](const auto&) {
             return Answer::json(Json{{"data", Json::object()}});
         }},
        {"a signature the service rejects",
         [](const auto&) {
             return Answer::json(Json{{"auth", "stand-in-key:0"}});
         },
         Case::rejected},
        // A valid signature, but long after the attempt was given up: it is not sent.
        {"not answered in time",
         [&](const StandInRealtimeServer& rt) { return rt.authorisation(channel).after(2000ms); },
         Case::late},
    };
    for (const Case& c : cases) {
        // Each case gets fresh servers and a fresh client, so the counts below start from zero.
        StandInRealtimeServer realtime;
        SigningStandInServer server{realtime};
        const auto api = std::make_shared<ApiClient>(
            std::make_shared<TokenStorage>(std::make_shared<kit::FakeSecureStorage>()),
            server.baseUrl());
        RealtimeOptions options;
        options.enabled = true;
        options.url = realtime.url();
        options.appKey = realtime.appKey();
        options.reconnectDelay = 50ms;
        // The service does not say which subscription it rejected: only the deadline tells.
        options.handshakeTimeout = c.sends == Case::nothing ? 10s : 800ms;
        // Queued for one request, so the second attempt gets the valid signature of
        // SigningStandInServer. Where the failure is plain the long deadline of 10s shows that the
        // retry does not wait for it. In the other two cases the 800ms deadline ends the attempt,
        // well before the late answer at 2000ms.
        server.queue(post, authPath, c.first(realtime));
        RealtimeClient client(api, options);
        QObject context;
        const RealtimeSubscription subscription =
            client.channel(QStringLiteral("conversation.5")).listen(&context, {});
        // A subscription is not live on return from listen(), since its authorisation has yet to
        // be answered.
        EXPECT_FALSE(subscription.isLive()) << c.name;
        ASSERT_TRUE(waitUntil([&] { return subscription.isLive(); })) << c.name;
        EXPECT_EQ(realtime.subscriptions(), QStringList{channel}) << c.name;
        EXPECT_EQ(server.requestsTo(post, authPath).size(), 2) << c.name;
        // Only a rejected signature costs an extra subscription message: 1 + 1 = 2 there, and 1 in
        // the other cases, where the first attempt sent none.
        const qsizetype rejected = c.sends == Case::rejected ? 1 : 0;
        EXPECT_EQ(realtime.rejectedSubscriptions(), rejected) << c.name;
        EXPECT_EQ(realtime.receivedEvents(QStringLiteral("pusher:subscribe")).size(), 1 + rejected)
            << c.name;
        if (c.sends == Case::late) {
            // Past the late answer: it subscribes nothing more.
            server.on(QStringLiteral("GET"), QStringLiteral("/later"),
                      Answer::json(Json::object()).after(2100ms));
            // Asked after the first authorisation and answered after 2100ms against its 2000ms, so
            // the late signature has arrived when this returns.
            runTask(api->get(QStringLiteral("/later")));
            EXPECT_EQ(realtime.receivedEvents(QStringLiteral("pusher:subscribe")).size(), 1);
            EXPECT_EQ(realtime.subscriptions(), QStringList{channel});
        }
    }
}

TEST_F(RealtimeClientTest, NothingIsSentAfterDispose) {
    Heard heard, late;
    const RealtimeSubscription subscription = listen(QStringLiteral("conversation.5"), heard);
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));
    // An authorisation still in flight when the client goes.
    server.queue(post, authPath, Answer::json(Json{{"auth", "x"}}).after(100ms));
    const RealtimeSubscription pending = listen(QStringLiteral("conversation.6"), late);
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(post, authPath).size() == 2; }));
    // Taken after the second authorisation is on its way, as the mark that nothing later may pass.
    const qsizetype sent = realtime.received().size();

    client->dispose();
    // Both streams end inside dispose() itself, including the one whose channel was never
    // subscribed, so no wait is needed.
    EXPECT_EQ(heard.done, 1);
    EXPECT_EQ(late.done, 1);
    EXPECT_FALSE(client->isConnected());
    ASSERT_TRUE(waitUntil([&] { return realtime.openConnections() == 0; }));

    Heard after;
    const RealtimeSubscription again = listen(QStringLiteral("conversation.5"), after);
    EXPECT_FALSE(again.active());
    // Listening on a disposed client still reports an end, but later through the event loop and
    // not inside the call.
    ASSERT_TRUE(waitUntil([&] { return after.done == 1; }));
    EXPECT_TRUE(after.events.isEmpty());
    // Past the late authorisation's answer: still nothing more, and no new socket.
    server.on(QStringLiteral("GET"), QStringLiteral("/later"),
              Answer::json(Json::object()).after(200ms));
    runTask(api->get(QStringLiteral("/later")));
    EXPECT_EQ(realtime.received().size(), sent);
    EXPECT_EQ(realtime.connectionsMade(), 1);
}

TEST_F(RealtimeClientTest, ASilentConnectionIsDroppedAndOpenedAgain) {
    // Both settings must be in place before the client connects. After one second of silence it
    // sends a ping, waits 100ms for the answer, and then gives up the socket.
    realtime.activityTimeoutSeconds = 1;
    realtime.answerPings = false;
    RealtimeOptions options = switchedOn();
    options.pongTimeout = 100ms;
    client = std::make_unique<RealtimeClient>(api, options);
    Heard heard;
    const RealtimeSubscription subscription = listen(QStringLiteral("conversation.5"), heard);
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));
    ASSERT_TRUE(waitUntil([&] { return realtime.connectionsMade() == 2; }, 5s));
    // Checked as the second socket opens, before that one has been silent for its own second, so
    // the single ping belongs to the first.
    EXPECT_EQ(realtime.receivedEvents(QStringLiteral("pusher:ping")).size(), 1);
    ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));
}

TEST_F(RealtimeClientTest, ASocketNotGivenItsIdInTimeIsOpenedAgain) {
    // The socket opens but its id is held back, so the client has nothing to put in an
    // authorisation request.
    realtime.sendSocketIds = false;
    RealtimeOptions options = switchedOn();
    options.handshakeTimeout = 200ms;
    client = std::make_unique<RealtimeClient>(api, options);
    Heard heard;
    const RealtimeSubscription subscription = listen(QStringLiteral("conversation.5"), heard);
    ASSERT_TRUE(waitUntil([&] { return realtime.connectionsMade() >= 2; }));
    // An open socket does not count as connected until its id has come.
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(subscription.isLive());
    EXPECT_TRUE(server.requestsTo(post, authPath).isEmpty());

    // The sockets already opened stay without an id; a later attempt gets one and completes the
    // subscription.
    realtime.sendSocketIds = true;
    ASSERT_TRUE(waitUntil([&] { return subscription.isLive(); }));
    EXPECT_TRUE(subscribedTo(QStringLiteral("private-conversation.5")));
    EXPECT_EQ(client->reconnectAttempts(), 0);
}

TEST_F(RealtimeClientTest, AServerThatNeverFinishesTheHandshakeIsLeftAndTriedAgain) {
    // Takes connections and says nothing.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    int accepted = 0;
    QObject::connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        // One signal may stand for several waiting connections, so all of them are taken.
        while (QTcpSocket* socket = silent.nextPendingConnection()) {
            // The socket stays open and belongs to the server object, so the client meets silence
            // and not a closed connection.
            socket->setParent(&silent);
            ++accepted;
        }
    });
    RealtimeOptions options = switchedOn();
    options.url = QStringLiteral("ws://127.0.0.1:") + QString::number(silent.serverPort());
    // The TCP connection succeeds and raises no error, so this deadline is all that can end the
    // attempt.
    options.handshakeTimeout = 200ms;
    client = std::make_unique<RealtimeClient>(api, options);
    Heard heard;
    const RealtimeSubscription subscription = listen(QStringLiteral("conversation.5"), heard);
    ASSERT_TRUE(waitUntil([&] { return accepted >= 3; }));
    // Three accepted connections are the first try and at least two more.
    EXPECT_GE(client->reconnectAttempts(), 2);
    EXPECT_FALSE(client->isConnected());
    EXPECT_FALSE(subscription.isLive());
    EXPECT_EQ(heard.done, 0);
}

TEST_F(RealtimeClientTest, AMessageOverTheLimitIsRefusedAndTheNextEventArrives) {
    struct Case {
        const char* name;
        // The first case sends 1048576 - 200 = 1048376 bytes of padding. With some 70 bytes around
        // it the message stays about 130 under the limit.
        qsizetype pad;
        bool delivered;
    };
    // The message carries some 70 bytes beside its padding.
    const std::vector<Case> cases = {
        {"just under 1 MiB", 1024 * 1024 - 200, true},
        {"2 MiB", 2 * 1024 * 1024, false},
    };
    Heard heard;
    const RealtimeSubscription subscription = listen(QStringLiteral("conversation.5"), heard);
    for (const Case& c : cases) {
        ASSERT_TRUE(waitUntil([&] { return subscription.isLive(); })) << c.name;
        ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5"))) << c.name;
        // Drops the event left by the case before, so the sizes checked below count from zero.
        heard.events.clear();
        // The number of connections so far, from which the case tells whether the socket was kept
        // or replaced.
        const int connections = realtime.connectionsMade();
        realtime.trigger(QStringLiteral("private-conversation.5"), QStringLiteral("big"),
                         Json{{"pad", std::string(std::size_t(c.pad), 'x')}});
        if (c.delivered) {
            ASSERT_TRUE(waitUntil([&] { return heard.events.size() == 1; })) << c.name;
            EXPECT_EQ(heard.events[0].data["pad"].get_ref<const std::string&>().size(),
                      std::size_t(c.pad));
            EXPECT_EQ(realtime.connectionsMade(), connections) << c.name;
            continue;
        }
        // Refused as too big (1009), then opened and subscribed again.
        ASSERT_TRUE(waitUntil([&] { return realtime.connectionsMade() == connections + 1; }))
            << c.name;
        // The first close in this test, as the delivered message leaves its socket open. With no
        // code recorded, value(0) gives 0 and the check fails cleanly.
        EXPECT_EQ(realtime.closeCodes().value(0), 1009) << c.name;
        ASSERT_TRUE(waitUntil([&] { return subscription.isLive(); })) << c.name;
        ASSERT_TRUE(subscribedTo(QStringLiteral("private-conversation.5"))) << c.name;
        realtime.trigger(QStringLiteral("private-conversation.5"), QStringLiteral("message.sent"),
                         Json{{"id", 11}});
        // A single event, the small one, also shows that the oversized message was not delivered
        // in any form.
        ASSERT_TRUE(waitUntil([&] { return heard.events.size() == 1; })) << c.name;
        EXPECT_EQ(heard.events[0].event, QStringLiteral("message.sent")) << c.name;
        EXPECT_EQ(heard.done, 0) << c.name;
    }
}

TEST_F(RealtimeClientTest, SwitchedOffEveryStreamEndsAtOnceAndNoSocketOpens) {
    RealtimeOptions off = switchedOn();
    off.enabled = false;
    client = std::make_unique<RealtimeClient>(api, off);
    Heard heard;
    const RealtimeSubscription subscription = listen(QStringLiteral("conversation.5"), heard);
    EXPECT_EQ(heard.done, 0); // never inside the call itself
    // The subscription is already inactive on return, although the end is reported later.
    EXPECT_FALSE(subscription.active());
    ASSERT_TRUE(waitUntil([&] { return heard.done == 1; }));
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(realtime.connectionsMade(), 0);
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(RealtimeProviderTest, TheDeliveredBuildIsSwitchedOff) {
    // The default depends on how the build was configured, so a build with realtime on has nothing
    // to check here.
    if (RealtimeOptions::builtIn())
        GTEST_SKIP() << "this build switches realtime on";
    StandInServer server;
    kit::ProviderContainer container{
        {apiClientProvider.overrideWithValue(std::make_shared<ApiClient>(
            std::make_shared<TokenStorage>(std::make_shared<kit::FakeSecureStorage>()),
            server.baseUrl()))}};
    const auto client = container.read(realtimeProvider);
    // Readers share one client, and with it one socket for all their channels.
    EXPECT_EQ(container.read(realtimeProvider), client);
    bool done = false;
    const RealtimeSubscription subscription =
        client->channel(QStringLiteral("conversation.5")).listen(nullptr, {}, [&] { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(client->findChildren<QObject*>().size(), 0); // no socket was made
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(RealtimeProviderTest, DisposingTheContainerEndsEveryStream) {
    StandInRealtimeServer realtime;
    AppHarness app({realtimeOn(realtime)});
    // The harness has its own web API server, so it is given a valid signature for this channel.
    // Without one the subscription awaited below would not come about.
    app.server().on(post, authPath,
                    realtime.authorisation(QStringLiteral("private-conversation.5")));
    // Held as a shared pointer so that the client can still be asked about its state after the
    // container has let go of it.
    const std::shared_ptr<RealtimeClient> client = app.container().read(realtimeProvider);
    int done = 0;
    const RealtimeSubscription subscription =
        client->channel(QStringLiteral("conversation.5")).listen(nullptr, {}, [&] { ++done; });
    ASSERT_TRUE(waitUntil([&] { return realtime.subscriptions().size() == 1; }));
    EXPECT_EQ(realtime.rejectedSubscriptions(), 0);

    app.container().dispose();
    EXPECT_TRUE(client->isDisposed());
    // The end is reported during dispose(), with no turn of the event loop in between; the closing
    // of the socket is what takes time.
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(waitUntil([&] { return realtime.openConnections() == 0; }));
}
