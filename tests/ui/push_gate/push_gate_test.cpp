/*
 * Checks when push messaging runs and what its messages do on screen, against a fake push service
 * that counts starts and stops and lets a test deliver messages. The first group drives a PushGate
 * directly: it has to be both active and shown to start, a message in front becomes a bar whose
 * button hands the data to the opener, and an opened message hands it over a turn later. The
 * second group builds the whole application and shows the gate following the staff session. Both
 * groups put the fake in place of the real service through the harness's container.
 */
#include "core/src/providers_chat.h"
#include "kit/platform/color_scheme.h"
#include "lab/main/zuvo_lab_app.h"
#include "lab/router/redirect.h"
#include "tests/lab/session/session_fixture.h"
#include "tests/support/core/fake_push_service.h"
#include "tests/support/ui/shown_message.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/push_gate/push_gate.h"

#include <QtTest/QTest>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zuvo;
using namespace zuvo::test;
using namespace Qt::StringLiterals;

namespace {

class PushGateTest : public ::testing::Test {
protected:
    PushGateTest()
        : app({pushServiceProvider.overrideWithValue(
              std::static_pointer_cast<PushService>(push))}) {}

    PushGate* makeGate() {
        // The callback stands in for navigation: it records the data, so a test can tell both that
        // a message was opened and with what.
        gate = std::make_unique<PushGate>(app.container(), new QWidget(),
                                          [this](const Json& data) { opened.push_back(data); });
        gate->resize(600, 400);
        return gate.get();
    }

    // Declared before app because the constructor passes it into app's overrides, and members are
    // initialised in declaration order. After app it would not exist yet at that point.
    std::shared_ptr<FakePushService> push = std::make_shared<FakePushService>();
    AppHarness app;
    std::unique_ptr<PushGate> gate;
    std::vector<Json> opened;
};

TEST_F(PushGateTest, StartsOnceWhenItBecomesActiveAndStopsWhenItStopsBeing) {
    makeGate()->setActive(true);
    EXPECT_EQ(push->starts, 0) << "not before it is shown";
    gate->show();
    EXPECT_EQ(push->starts, 1);
    gate->setActive(true);
    gate->hide();
    gate->show();
    EXPECT_EQ(push->starts, 1) << "no second start while active";

    gate->setActive(false);
    EXPECT_EQ(push->stops, 1);
    // Cleared by hand so that the last check proves something: the callbacks are set again only if
    // the second start assigns them.
    push->onForeground = nullptr;
    push->onOpened = nullptr;
    gate->setActive(true);
    EXPECT_EQ(push->starts, 2);
    EXPECT_TRUE(push->onForeground && push->onOpened) << "the callbacks are set anew";
}

TEST_F(PushGateTest, InactiveItNeitherStartsNorStops) {
    makeGate()->show();
    gate->setActive(false);
    EXPECT_EQ(push->starts, 0);
    EXPECT_EQ(push->stops, 0);
}

TEST_F(PushGateTest, AMessageInFrontShowsItsBarAndOpenOpensIt) {
    makeGate()->setActive(true);
    gate->show();
    const Json data = Json::parse(R"({"order_id":12})");
    ASSERT_TRUE(push->arriveInFront(u"نتيجة جاهزة"_s, u"الطلب ١٢"_s, data));
    MessageBar* bar = MessageBar::of(gate.get());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->text(), u"نتيجة جاهزة\nالطلب ١٢"_s);
    // Read right after the arrival, so the bar was given more than 3.5 seconds.
    EXPECT_GT(bar->remainingTime(), 3500);
    auto* action = findByName<QPushButton>(bar, u"messageAction"_s);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), u"افتح"_s);
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(click(action));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], data);
    EXPECT_FALSE(bar->isVisible());

    // A plain message afterwards has no action.
    showInfo(gate.get(), u"تم"_s);
    EXPECT_FALSE(action->isVisible());
}

TEST_F(PushGateTest, AMessageInFrontOfAHiddenGateShowsNothing) {
    makeGate()->setActive(true);
    gate->show();
    // Shown once first, so push has started before the gate goes out of sight.
    gate->hide();
    ASSERT_TRUE(push->arriveInFront(u"t"_s, u"b"_s, Json::object()));
    EXPECT_TRUE(shownMessage(gate.get()).isEmpty());
}

TEST_F(PushGateTest, AnOpenedMessageOpensAfterTheNextTurn) {
    makeGate()->setActive(true);
    gate->show();
    const Json data = Json::parse(R"({"conversation_id":7})");
    ASSERT_TRUE(push->open(data));
    EXPECT_TRUE(opened.empty()) << "not at once";
    ASSERT_TRUE(waitUntil([&] { return !opened.empty(); }));
    EXPECT_EQ(opened[0], data);
}

// The application's gate follows the session.
class AppPushGateTest : public ::testing::Test {
protected:
    AppPushGateTest()
        : app({pushServiceProvider.overrideWithValue(
              std::static_pointer_cast<PushService>(push))}) {}
    ~AppPushGateTest() override { application.reset(); }

    StaffSessionNotifier& notifier() { return app.container().notifier(lab::sessionProvider); }
    SessionStatus status() { return app.container().read(lab::sessionProvider).status; }

    std::shared_ptr<FakePushService> push = std::make_shared<FakePushService>();
    AppHarness app;
    std::unique_ptr<lab::ZuvoLabApp> application;
};

TEST_F(AppPushGateTest, SigningInStartsAndSigningOutStops) {
    application = std::make_unique<lab::ZuvoLabApp>(
        app.container(), std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light));
    application->resize(1000, 700);
    application->show();
    // The session settles through the event loop; the zero below is about a settled signed-out
    // state, not one still loading.
    ASSERT_TRUE(waitUntil([&] { return status() == SessionStatus::signedOut; }));
    EXPECT_EQ(push->starts, 0);

    const Json user = userJson(1, {membershipJson(4)});
    app.server().on(method("POST"), u"/auth/login"_s, loginAnswer("tok", user));
    app.server().on(method("POST"), u"/auth/logout"_s, Answer::json(Json::object()));
    runTask(notifier().login(u"a@lab.eg"_s, u"pw"_s));
    EXPECT_EQ(push->starts, 1);

    runTask(notifier().logout());
    EXPECT_EQ(status(), SessionStatus::signedOut);
    // The sign-out stops push first, and the gate stops it as it turns off.
    EXPECT_EQ(push->stops, 2);

    // The answer set for /auth/login serves again, and the new session brings the starts from 1 to
    // 2.
    runTask(notifier().login(u"a@lab.eg"_s, u"pw"_s));
    EXPECT_EQ(push->starts, 2);
}

} // namespace
