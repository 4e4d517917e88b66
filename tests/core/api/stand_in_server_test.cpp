/*
 * Checks the test server itself: that its barrier outlasts delayed and chained requests, and that
 * an environment variable bounds its extra delay. The first test drives a coroutine through the
 * client, then looks at the server's record of requests. The second builds a new server for each
 * value and puts the variable back at the end.
 */
#include "tests/core/api/api_fixture.h"

#include <QtCore/QByteArray>

#include <chrono>

namespace zuvo::test {
namespace {

using namespace Qt::Literals::StringLiterals;
using namespace std::chrono_literals;

class StandInServerTest : public ApiFixture {};

// A request that is answered late and whose answer sends the next one: the barrier returns only
// once both are in, and its own request is not recorded.
TEST_F(StandInServerTest, TheBarrierWaitsForLateAnswersAndWhatTheyStart) {
    server.on(u"GET"_s, u"/first"_s, Answer::json(Json::object()).after(150ms));
    server.on(u"GET"_s, u"/second"_s, Answer::json(Json::object()).after(50ms));
    bool done = false;
    auto chain = [](ApiClient* api, bool* finished) -> QCoro::Task<> {
        co_await api->get(u"/first"_s);
        co_await api->get(u"/second"_s);
        *finished = true;
    };
    auto running = chain(&client(), &done);
    ASSERT_TRUE(server.settled(client()));
    EXPECT_TRUE(done);
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().back().path, u"/second"_s);
    EXPECT_EQ(server.unanswered(), 0);
}

TEST(StandInServerDelay, TheEnvironmentSetsTheMostRandomDelay) {
    struct Case {
        QByteArray value;
        std::chrono::milliseconds most;
    };
    // Negative values and text that is no number give no delay, and large values are capped: 5000
    // comes out as 1000 ms.
    const Case cases[] = {{"", 0ms},   {"120", 120ms}, {"0", 0ms},
                          {"-5", 0ms}, {"fast", 0ms},  {"5000", 1000ms}};
    // Kept apart from the value, so that an unset variable is unset again and not left empty.
    const bool wasSet = qEnvironmentVariableIsSet("ZUVO_TEST_ANSWER_DELAY");
    const QByteArray was = qgetenv("ZUVO_TEST_ANSWER_DELAY");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        qputenv("ZUVO_TEST_ANSWER_DELAY", c.value);
        const StandInServer server;
        EXPECT_EQ(server.extraDelay(), c.most);
    }
    if (wasSet)
        qputenv("ZUVO_TEST_ANSWER_DELAY", was);
    else
        qunsetenv("ZUVO_TEST_ANSWER_DELAY");
}

} // namespace
} // namespace zuvo::test
