/*
 * Feeds push messages to the application and checks where the router ends. Signed in, the
 * message's location replaces the current one; signed out, the sign-in page stays and the location
 * opens after the login. Here the application widget itself shows the pages, in place of the
 * fixture's router view.
 */
#include "kit/platform/color_scheme.h"
#include "lab/main/zuvo_lab_app.h"
#include "tests/lab/router/router_fixture.h"

#include <memory>
#include <vector>

using namespace zuvo;
using namespace zuvo::lab;
using namespace zuvo::test;
using namespace Qt::StringLiterals;

namespace {

class PushRoutingTest : public RouterFixture {
protected:
    void TearDown() override {
        // The application was given the harness's container, so it is deleted before the base
        // class tears down.
        application.reset();
        RouterFixture::TearDown();
    }

    void open() {
        application = std::make_unique<ZuvoLabApp>(
            app().container(), std::make_unique<kit::FakeColorScheme>(kit::ColorScheme::Light));
        application->resize(1000, 700);
        application->show();
    }

    std::unique_ptr<ZuvoLabApp> application;
};

TEST_F(PushRoutingTest, TheMessageNamesTheOrderElseTheConversationElseHome) {
    struct Case {
        const char* data;
        QString lands;
    };
    // The order is tried first: 12 with conversation 7 gives /orders/12, while a null order falls
    // through to /chat/7. Numbers may come as text, as "15" does; a negative or fractional id
    // leads home.
    const std::vector<Case> cases = {
        {R"({"order_id":12,"conversation_id":7})", u"/orders/12"_s},
        {R"({"order_id":null,"conversation_id":7})", u"/chat/7"_s},
        {R"({"order_id":"15"})", u"/orders/15"_s},
        {R"({"conversation_id":null})", u"/"_s},
        {R"({"title":"x"})", u"/"_s},
        // An id that is no whole number counts as absent.
        {R"({"order_id":"12/quote","conversation_id":7})", u"/chat/7"_s},
        {R"({"order_id":"../settings"})", u"/"_s},
        {R"({"conversation_id":"7?x=1"})", u"/"_s},
        {R"({"order_id":1.5})", u"/"_s},
        {R"({"order_id":-4})", u"/"_s},
        {R"({"order_id":{"id":3}})", u"/"_s},
        {R"([12])", u"/"_s},
    };
    signedInAs(namedUser({labMember(4, "owner")}));
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.data);
        // Each message starts from settings, so a row that expects home cannot pass on the
        // location left by the row before.
        router().go(u"/settings"_s);
        ASSERT_TRUE(lands(u"/settings"_s));
        application->openFromPush(Json::parse(c.data));
        EXPECT_EQ(location(), c.lands);
        EXPECT_FALSE(router().canPop()) << "the location is replaced, nothing is pushed";
    }
}

TEST_F(PushRoutingTest, SignedOutTheMessageEndsOnTheSignInPageAndOpensAfterIt) {
    EXPECT_EQ(restored().status, SessionStatus::signedOut);
    open();
    ASSERT_TRUE(lands(u"/login"_s));
    application->openFromPush(Json::parse(R"({"order_id":12})"));
    // The message does not move a signed-out user; its location shows up again only after the
    // login below.
    EXPECT_EQ(location(), u"/login"_s);

    app().server().queue(method("POST"), u"/auth/login"_s,
                         loginAnswer("new-token", namedUser({labMember(4, "owner")})));
    runTask(notifier().login(u"staff@lab.eg"_s, u"secret"_s));
    EXPECT_TRUE(lands(u"/orders/12"_s));
}

} // namespace
