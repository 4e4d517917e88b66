/*
 * Checks that a fetch is bounded in its total time and not just in the silence between bytes. A
 * local server trickles one answer that outlasts the limit and one that fits within it; the first
 * must come back as an empty optional, the second with its whole body.
 */
#include "kit/platform/http_fetch.h"

#include "tests/support/core/run_task.h"
#include "tests/support/core/stand_in_server.h"

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>

namespace kit {
namespace {

using namespace std::chrono_literals;
using zuvo::test::Answer;
using zuvo::test::runTask;
using zuvo::test::StandInServer;

TEST(HttpFetchTest, AnAnswerThatTricklesEndsAtTheDeadlineAndOneInTimeArrives) {
    StandInServer server;
    const QByteArray body(40, 'x'); // at a byte a second: 40 s
    server.on(QStringLiteral("GET"), QStringLiteral("/slow"),
              Answer::raw(200, body, "text/plain").trickled(1s));
    server.on(QStringLiteral("GET"), QStringLiteral("/quick"),
              Answer::raw(200, "ok", "text/plain").trickled(100ms));
    const QUrl slow(server.baseUrl() + QStringLiteral("/slow"));
    const QUrl quick(server.baseUrl() + QStringLiteral("/quick"));

    QElapsedTimer clock;
    clock.start();
    const std::optional<HttpAnswerReader> cut = runTask(httpGet(slow, {}, 1024, 2000ms, 3000ms));
    EXPECT_FALSE(cut.has_value());
    // The bytes come one second apart, well inside the 2000 ms argument, so it is the 3000 ms one
    // that ends the fetch; 5% off 3000 is 2850.
    EXPECT_GE(clock.elapsed(), 2850) << "coarse timers may fire 5% early, no more";
    EXPECT_LT(clock.elapsed(), 9000);

    const std::optional<HttpAnswerReader> whole = runTask(httpGet(quick, {}, 1024, 2000ms, 3000ms));
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->body(), QByteArray("ok"));
}

} // namespace
} // namespace kit
