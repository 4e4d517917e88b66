/*
 * Holds a session update open by delaying its answer, changes the session meanwhile, and checks
 * what is left once the update ends. slowRefresh and slowAccept both go through held, which queues
 * the late answer, starts the task and hands it back while the answer is outstanding. A test then
 * makes its change, asserts that the task is not ready, and finishes it with runTask. That
 * assertion has to come before runTask: without it an update that ended early would pass with no
 * overlap tested.
 */
#include "tests/lab/session/session_fixture.h"

#include <functional>

using namespace zuvo;
using namespace zuvo::test;
using namespace std::chrono_literals;

namespace {

// Updates whose answer comes late, so that other changes land while they run. Each returns once
// the server holds its request; a test checks that it is still running before it lets it end.
class OverlapTest : public SessionFixture {
protected:
    static constexpr auto late = 1000ms;

    QCoro::Task<> slowRefresh(const Json& user) {
        return held("GET", QStringLiteral("/me"), user, [this] { return notifier().refresh(); });
    }

    QCoro::Task<> slowAccept(const Membership& invitation, const Json& user) {
        return held("POST", QStringLiteral("/me/invitations/55/accept"), user,
                    [&] { return notifier().answerInvitation(invitation, true); });
    }

    QCoro::Task<> held(const char* verb, const QString& path, const Json& user,
                       const std::function<QCoro::Task<>()>& start) {
        // Signing in has already sent a GET /me, so the wait looks for growth, not for a first
        // request: with 1 recorded before, it ends at 2.
        const auto before = requestsTo(verb, path).size();
        app().server().queue(method(verb), path, userAnswer(user).after(late));
        // start is a plain function that returns the task, not a coroutine itself, so its captures
        // need not outlive this call.
        auto task = start();
        // EXPECT, because an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return requestsTo(verb, path).size() > before; }));
        return task;
    }

    void logout() {
        app().server().on(method("POST"), QStringLiteral("/auth/logout"),
                          Answer::json(Json::object()));
        runTask(notifier().logout());
    }

    // The 401 reaches the client outside the notifier: the caller gets the exception, and the
    // tests expect the session to end as well.
    void unauthorizedRequest() {
        app().server().on(method("GET"), QStringLiteral("/provider/4/orders"), errorAnswer(401));
        const auto api = app().container().read(apiClientProvider);
        EXPECT_THROW(runTask(api->get(QStringLiteral("/provider/4/orders"))), ApiException);
    }

    // Two usable laboratories, so signing in selects neither and a test has to choose one itself.
    const Json userA = userJson(1, {membershipJson(4), membershipJson(5)});
    // The same user with facility 5 still an invitation; its member_id 55 is the id in the path
    // slowAccept waits for.
    const Json invitedA = userJson(
        1, {membershipJson(4), membershipJson(5, "lab", {{"invited", true}, {"member_id", 55}})});
};

} // namespace

TEST_F(OverlapTest, AnUpdateEndingAfterASignOutDoesNotSignBackIn) {
    const std::vector<std::pair<const char*, std::function<void()>>> signOuts = {
        {"logout", [this] { logout(); }},
        {"401 of another request", [this] { unauthorizedRequest(); }},
    };
    for (const auto& [name, signOut] : signOuts) {
        for (const bool invitation : {false, true}) {
            restart();
            const StaffSession start = signedInAs(invitedA);
            // The accept is answered with userA, where facility 5 is an ordinary membership, so
            // applying that late answer would show up as a signed-in session.
            auto update = invitation ? slowAccept(start.memberships[1], userA) : slowRefresh(userA);
            signOut();
            ASSERT_EQ(session(), StaffSession::signedOut()) << name;
            ASSERT_FALSE(update.isReady()) << name;

            runTask(std::move(update));

            EXPECT_EQ(session(), StaffSession::signedOut()) << name << invitation;
            EXPECT_EQ(app().storedToken(), std::nullopt) << name << invitation;
        }
    }
}

TEST_F(OverlapTest, ARefreshEndingAfterAnotherUserSignedInKeepsTheNewUser) {
    signedInAs(userA);
    auto refresh = slowRefresh(userA);
    logout();
    app().server().on(method("POST"), QStringLiteral("/auth/login"),
                      loginAnswer("token-b", userJson(2, {membershipJson(8)})));
    runTask(notifier().login(QStringLiteral("b@lab.eg"), QStringLiteral("secret")));
    // The logout and the login both have to fit into the 1000 ms delay, or this stops the test.
    ASSERT_FALSE(refresh.isReady());

    runTask(std::move(refresh));

    ASSERT_TRUE(session().user);
    EXPECT_EQ(session().user->id, 2);
    // User 2 has a single laboratory, so 8 is selected without a call to select.
    EXPECT_EQ(selectedId(), 8);
    EXPECT_EQ(app().storedToken(), QStringLiteral("token-b"));
}

TEST_F(OverlapTest, ARefreshKeepsTheChoiceMadeWhileItRan) {
    // Facility 4 is selected before the refresh starts. Restoring that earlier choice at the end
    // would give 4 in the first two rows, where 5 and no selection are expected.
    const std::vector<std::tuple<const char*, std::function<void()>, std::optional<qint64>>>
        choices = {
            {"selected the other facility", [this] { notifier().select(session().memberships[1]); },
             5},
            {"switched to the choice", [this] { notifier().switchFacility(); }, std::nullopt},
            {"kept the facility", [] {}, 4},
        };
    for (const auto& [name, choose, expected] : choices) {
        restart();
        const StaffSession start = signedInAs(userA);
        notifier().select(start.memberships[0]);
        auto refresh = slowRefresh(userA);
        choose();
        ASSERT_FALSE(refresh.isReady()) << name;

        runTask(std::move(refresh));

        EXPECT_EQ(session().status, SessionStatus::signedIn) << name;
        EXPECT_EQ(selectedId(), expected) << name;
    }
}

TEST_F(OverlapTest, OtherwiseTheLastCompletionWins) {
    signedInAs(userA);
    Json older = userA;
    older["name"] = "قديم";
    Json newer = userA;
    newer["name"] = "جديد";
    auto slow = slowRefresh(older);
    // The first request is already at the server, so this answer is left for the second refresh.
    app().server().queue(method("GET"), QStringLiteral("/me"), userAnswer(newer));
    runTask(notifier().refresh());
    EXPECT_EQ(session().user->name, QStringLiteral(u"جديد"));
    ASSERT_FALSE(slow.isReady());

    runTask(std::move(slow));

    EXPECT_EQ(session().user->name, QStringLiteral(u"قديم"));
}
