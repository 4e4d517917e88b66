/*
 * Checks how the push service gives up its device token, and how the fake used by other tests
 * hands on messages. Starting the service obtains no token on this platform, so a subclass plants
 * one before stop() is called. Stopping then sends one request to /devices and forgets the token
 * whatever the server answers, while stopping without a token sends nothing.
 */
#include "core/src/providers_chat.h"
#include "core/src/push/push_service.h"
#include "tests/core/repositories/repository_fixture.h"
#include "tests/support/core/fake_push_service.h"

using namespace zuvo;
using namespace zuvo::test;

namespace {

const QString devices = QStringLiteral("/devices");

// The service as a platform with push would leave it: holding a registered token.
class RegisteredPushService : public PushService {
public:
    using PushService::PushService;
    // Lets a test plant a token, since start() leaves none here for stop() to unregister.
    void hold(QString token) { setDeviceToken(std::move(token)); }
};

class PushServiceTest : public RepositoryFixture {
protected:
    RegisteredPushService push{std::make_shared<DeviceRepository>(api)};
};

} // namespace

TEST_F(PushServiceTest, StartDoesNothingOnThisPlatform) {
    runTask(push.start());
    EXPECT_FALSE(push.deviceToken());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PushServiceTest, StopWithoutATokenMakesNoRequest) {
    runTask(push.stop());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(PushServiceTest, StopUnregistersTheTokenOnceAndForgetsIt) {
    struct Case {
        const char* name;
        Answer answer;
    };
    const std::vector<Case> cases = {
        {"accepted", Answer::json(Json{{"message", "ok"}})},
        {"refused", Answer::json(Json{{"message", "Unauthenticated."}}, 401)},
        {"server error", Answer::raw(500, "oops", "text/plain")},
    };
    for (const Case& c : cases) {
        // The count at the end of the loop is per case: without this the second case would find
        // two requests.
        server.clearRequests();
        server.queue(del, devices, c.answer);
        push.hold(QStringLiteral("tok-") + QString::fromUtf8(c.name));
        // A refusal or a server error must not reach the caller of stop(), and the token goes all
        // the same.
        EXPECT_NO_THROW(runTask(push.stop())) << c.name;
        EXPECT_FALSE(push.deviceToken()) << c.name;
        const RecordedRequest request = onlyRequest();
        EXPECT_EQ(request.method, del);
        EXPECT_EQ(request.path, devices);
        EXPECT_EQ(request.body, QByteArray(R"({"token":"tok-)") + c.name + R"("})");
        runTask(push.stop()); // nothing left to unregister
        EXPECT_EQ(server.requests().size(), 1) << c.name;
    }
}

TEST_F(PushServiceTest, StopSucceedsWhenTheServerCannotBeReached) {
    // The connection is dropped with no HTTP answer at all, a failure apart from the error
    // statuses above.
    server.on(del, devices, Answer::dropped());
    push.hold(QStringLiteral("tok"));
    EXPECT_NO_THROW(runTask(push.stop()));
    EXPECT_FALSE(push.deviceToken());
}

TEST_F(PushServiceTest, TheProviderBuildsTheServiceOnTheDeviceRepository) {
    kit::ProviderContainer container{{apiClientProvider.overrideWithValue(api)}};
    const auto service = container.read(pushServiceProvider);
    // A second read gives the same service, so callbacks set on it are seen by each reader.
    EXPECT_EQ(container.read(pushServiceProvider), service);
    EXPECT_FALSE(service->onForeground);
    EXPECT_FALSE(service->onOpened);
    runTask(service->start());
    runTask(service->stop());
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST(FakePushServiceTest, HandsMessagesToTheCallbacksSet) {
    FakePushService push;
    // With no callback set the message goes nowhere, which the false result reports.
    EXPECT_FALSE(push.arriveInFront(QStringLiteral("t"), QStringLiteral("b"), Json::object()));
    QString shown;
    Json opened;
    push.onForeground = [&](QString title, QString body, Json) { shown = title + u'|' + body; };
    push.onOpened = [&](Json data) { opened = std::move(data); };
    EXPECT_TRUE(push.arriveInFront(QStringLiteral("طلب"), QStringLiteral("جديد"), Json::object()));
    EXPECT_TRUE(push.open(Json{{"order_id", "5"}}));
    EXPECT_EQ(shown, QStringLiteral(u"طلب|جديد"));
    EXPECT_EQ(opened, (Json{{"order_id", "5"}}));
    runTask(push.start());
    // The token is planted after start() so that the check below shows stop() clearing it.
    push.holdToken(QStringLiteral("tok"));
    runTask(push.stop());
    EXPECT_EQ(push.starts, 1);
    EXPECT_EQ(push.stops, 1);
    EXPECT_FALSE(push.deviceToken());
}
