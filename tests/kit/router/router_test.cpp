/*
 * Tests the router as a set of page stacks: a root stack and, inside the shell page on it, one
 * stack for each branch. go resets to a location, while push adds a page and hands back a task
 * tied to that page. A redirect, if given, is asked before a location is opened and may send it
 * elsewhere. In the routes used here /login, /chat/1 and /orders/5 open on the root stack, while
 * /, /orders and /settings belong to branches 0, 1 and 2.
 */
#include "kit/router/router.h"
#include "test_routes.h"

#include <QtTest/QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <memory>

namespace kit {
namespace {

using namespace Qt::StringLiterals;
using testing::locations;
using testing::strings;
using testing::testRoutes;

// A class with Q_OBJECT in a source file needs its moc output included there, hence the last line
// of the file; without it the signal has no definition and linking fails.
class Notifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void changed();
};

// The task is expected to be complete already, since a push finishes within the call that removes
// its page. T must be the exact type given to pop, or any_cast throws: pop(7) is read back as int.
template <typename T> T resultOf(QCoro::Task<std::any>& task) {
    EXPECT_TRUE(task.isReady());
    const std::any value = QCoro::waitFor(task);
    return std::any_cast<T>(value);
}

// Looks at readiness first, because waiting for a push whose page is still open would block. An
// unfinished task gives false, just as one that carries a value does.
bool emptyResult(QCoro::Task<std::any>& task) {
    if (!task.isReady())
        return false;
    return !QCoro::waitFor(task).has_value();
}

// Takes the first argument of each emission as text, so locations and branch indexes can both be
// compared as string lists.
QStringList spied(const QSignalSpy& spy) {
    QStringList out;
    for (const auto& arguments : spy)
        out << arguments.at(0).toString();
    return out;
}

TEST(RouterTest, GoReplacesTheStackAndPushStacksAPage) {
    Router router(testRoutes(), u"/login"_s);
    // Connected after the constructor has opened /login, so that first location is not among the
    // changes compared at the end.
    QSignalSpy changes(&router, &Router::locationChanged);
    EXPECT_EQ(locations(router.rootStack()), strings({u"/login"}));
    EXPECT_FALSE(router.canPop());
    // The id tells a kept page from a new one built for the same location, which the location
    // alone cannot show.
    const auto loginId = router.rootStack()[0].id;

    auto forgot = router.push(u"/forgot-password"_s);
    EXPECT_EQ(locations(router.rootStack()), strings({u"/login", u"/forgot-password"}));
    EXPECT_TRUE(router.canPop());
    EXPECT_FALSE(router.rootStack()[0].context.canPop);
    EXPECT_TRUE(router.rootStack()[1].context.canPop);
    EXPECT_EQ(router.location(), u"/forgot-password"_s);

    // Going to the page at the bottom keeps that page, not a new one for the same location.
    router.go(u"/login"_s);
    EXPECT_EQ(locations(router.rootStack()), strings({u"/login"}));
    EXPECT_EQ(router.rootStack()[0].id, loginId);

    router.go(u"/orders/12/quote?from=inbox"_s);
    ASSERT_EQ(locations(router.rootStack()), strings({u"/orders/12/quote?from=inbox"}));
    // A reference into the stack, good only until the next navigation changes it.
    const PageContext& quote = router.rootStack()[0].context;
    EXPECT_EQ(quote.param(u"id"_s), u"12"_s);
    EXPECT_EQ(quote.path, u"/orders/12/quote"_s);
    EXPECT_EQ(quote.query.queryItemValue(u"from"_s), u"inbox"_s);
    EXPECT_FALSE(quote.canPop);
    EXPECT_FALSE(router.canPop());

    router.go(u"/"_s);
    // The shell is a single page on the root stack, listed as "shell"; the page for "/" is in the
    // stack of branch 0.
    EXPECT_EQ(locations(router.rootStack()), strings({u"shell"}));
    EXPECT_EQ(locations(router.branchStack(0)), strings({u"/"}));
    EXPECT_TRUE(router.branchStack(1).empty()); // a tab is built when first shown
    EXPECT_FALSE(router.canPop());

    auto order = router.push(u"/orders/5"_s);
    EXPECT_EQ(locations(router.rootStack()), strings({u"shell", u"/orders/5"}));
    EXPECT_TRUE(router.rootStack()[1].context.canPop);
    router.pop();
    EXPECT_EQ(locations(router.rootStack()), strings({u"shell"}));
    router.pop(); // the last page stays
    EXPECT_EQ(locations(router.rootStack()), strings({u"shell"}));

    // The second pop leaves no trace: the list ends with the one "/" that the first pop brought
    // back.
    EXPECT_EQ(spied(changes), strings({u"/forgot-password", u"/login",
                                       u"/orders/12/quote?from=inbox", u"/", u"/orders/5", u"/"}));
}

// A push waits for the page to leave: with the popped value, or empty when it leaves otherwise.
TEST(RouterTest, PushCompletesWhenItsPageLeaves) {
    // Held by pointer so that the test can destroy the router while a push is still open.
    auto router = std::make_unique<Router>(testRoutes());

    auto popped = router->push(u"/orders/5"_s);
    EXPECT_FALSE(popped.isReady());
    router->pop(QString(u"done"_s));
    EXPECT_EQ(resultOf<QString>(popped), u"done"_s);

    // This location belongs to a branch, so its page goes into that branch and not above the
    // shell. The shell switches to branch 1, which starts with its own /orders page underneath.
    auto inBranch = router->push(u"/orders/archive"_s);
    EXPECT_EQ(locations(router->rootStack()), strings({u"shell"}));
    EXPECT_EQ(locations(router->branchStack(1)), strings({u"/orders", u"/orders/archive"}));
    EXPECT_EQ(router->shell()->currentIndex(), 1);
    EXPECT_TRUE(router->canPop());
    router->pop(7);
    EXPECT_EQ(resultOf<int>(inBranch), 7);
    EXPECT_EQ(locations(router->branchStack(1)), strings({u"/orders"}));

    auto archived = router->push(u"/orders/archive"_s);
    router->shell()->goBranch(1, true);
    EXPECT_TRUE(emptyResult(archived));

    auto first = router->push(u"/chat/1"_s);
    auto second = router->push(u"/chat/2"_s);
    // One go takes down both chat pages, and the push of each has to end, not just the topmost.
    router->go(u"/login"_s);
    EXPECT_TRUE(emptyResult(first));
    EXPECT_TRUE(emptyResult(second));

    auto pending = router->push(u"/chat/3"_s);
    // Destroying the router must complete the pushes still open, or a coroutine awaiting one would
    // stay suspended.
    router.reset();
    EXPECT_TRUE(emptyResult(pending));
}

// The pop that closes /chat/1 resumes this coroutine within its own call, so go runs while pop is
// still on the call stack. The router's stacks must therefore be consistent before it completes a
// push.
QCoro::Task<QString> pickThenLeave(Router* router) {
    const std::any picked = co_await router->push(u"/chat/1"_s);
    router->go(u"/login"_s);
    co_return std::any_cast<QString>(picked);
}

// Gives false when all is well: the first push ended without a value, and the push made while the
// router was being destroyed was complete at once.
QCoro::Task<bool> waitThenNavigate(Router* router) {
    const std::any result = co_await router->push(u"/chat/3"_s);
    router->go(u"/login"_s);
    auto again = router->push(u"/chat/4"_s);
    co_return result.has_value() || !again.isReady();
}

TEST(RouterTest, AwaitingCoroutineMayNavigateWhenResumed) {
    auto router = std::make_unique<Router>(testRoutes());
    auto picking = pickThenLeave(router.get());
    EXPECT_EQ(locations(router->rootStack()), strings({u"shell", u"/chat/1"}));
    router->pop(QString(u"x"_s));
    ASSERT_TRUE(picking.isReady());
    EXPECT_EQ(QCoro::waitFor(picking), u"x"_s);
    EXPECT_EQ(locations(router->rootStack()), strings({u"/login"}));

    // Resumed while the router goes away: its navigation does nothing and nothing waits on.
    auto waiting = waitThenNavigate(router.get());
    router.reset();
    ASSERT_TRUE(waiting.isReady());
    EXPECT_FALSE(QCoro::waitFor(waiting));
}

// Signed out: only the sign-in pages stay; signed in, they lead to "/".
struct SignInGate {
    bool signedIn = false;
    // The locations asked about, in order, with a repeated one listed again.
    QStringList seen;

    // The returned function keeps this, so the gate must outlive the router; the test declares it
    // first and it is destroyed last. signedIn is read at each call, so a change counts from the
    // next navigation or refresh on.
    Redirect redirect() {
        return [this](const QString& location) -> std::optional<QString> {
            seen << location;
            // The query is left out of the comparison, so "/login?x=1" would count as a sign-in
            // page too, while seen keeps the full text.
            const QString path = Location::parse(location).path;
            const bool signInPage = path == u"/login"_s || path == u"/forgot-password"_s;
            if (!signedIn)
                return signInPage ? std::nullopt : std::optional(u"/login"_s);
            return signInPage ? std::optional(u"/"_s) : std::nullopt;
        };
    }
};

TEST(RouterTest, RedirectRunsOnEveryLocationBeingOpened) {
    SignInGate gate;
    Router router(testRoutes(), u"/"_s, gate.redirect());
    // The location it sends to is checked by the redirect again.
    EXPECT_EQ(gate.seen, strings({u"/", u"/login"}));
    EXPECT_EQ(router.location(), u"/login"_s);

    auto forgot = router.push(u"/forgot-password"_s);
    EXPECT_EQ(locations(router.rootStack()), strings({u"/login", u"/forgot-password"}));

    // A push that the redirect turns away is applied as go and its page never comes.
    auto order = router.push(u"/orders/5?tab=files"_s);
    EXPECT_TRUE(gate.seen.contains(u"/orders/5?tab=files"_s));
    // Being sent to /login resets the stack to that page, which also removes /forgot-password
    // above it; that is why the earlier push ends as well.
    EXPECT_EQ(locations(router.rootStack()), strings({u"/login"}));
    EXPECT_TRUE(emptyResult(order));
    EXPECT_TRUE(emptyResult(forgot));

    Notifier session;
    // Setting signedIn moves nothing by itself. refresh asks the redirect again about the current
    // location, and the signal is what triggers it.
    QObject::connect(&session, &Notifier::changed, &router, &Router::refresh);
    gate.signedIn = true;
    Q_EMIT session.changed();
    EXPECT_EQ(router.location(), u"/"_s);
    EXPECT_EQ(locations(router.rootStack()), strings({u"shell"}));

    router.shell()->goBranch(1);
    // Showing a branch for the first time opens its location, so the redirect is asked here too,
    // although neither go nor push was called.
    EXPECT_EQ(gate.seen.last(), u"/orders"_s);

    auto chat = router.push(u"/chat/1"_s);
    const auto seen = gate.seen.size();
    router.pop();
    EXPECT_EQ(gate.seen.size(), seen); // a pop opens no new location

    // A refresh that stays changes nothing.
    QSignalSpy stacks(&router, &Router::stacksChanged);
    Q_EMIT session.changed();
    // Before this refresh the last entry was /chat/1, as the pop added none. Finding /orders here
    // proves that the redirect was asked, even though nothing moved.
    EXPECT_EQ(gate.seen.last(), u"/orders"_s);
    EXPECT_EQ(stacks.count(), 0);

    // The refresh runs for the location on screen, here a page above the shell.
    auto onTop = router.push(u"/chat/2"_s);
    gate.signedIn = false;
    Q_EMIT session.changed();
    EXPECT_TRUE(gate.seen.contains(u"/chat/2"_s));
    EXPECT_EQ(locations(router.rootStack()), strings({u"/login"}));
    EXPECT_TRUE(emptyResult(onTop));
}

TEST(RouterTest, RedirectLoopEndsOnTheErrorPage) {
    struct Case {
        const char* name;
        // The int is the number of the call, counted from 1, which lets a case make up a location
        // that has not come before.
        std::function<std::optional<QString>(const QString&, int)> redirect;
    };
    const Case cases[] = {
        {"back and forth",
         [](const QString& location, int) -> std::optional<QString> {
             if (location == u"/chat/1"_s)
                 return u"/chat/2"_s;
             if (location == u"/chat/2"_s)
                 return u"/chat/1"_s;
             return std::nullopt;
         }},
        {"always somewhere new",
         [](const QString& location, int call) -> std::optional<QString> {
             if (!location.startsWith(u"/chat/"_s))
                 return std::nullopt;
             // The answers are /chat/101, /chat/102 and so on without a repeat, so remembering
             // visited locations would not end this loop; it takes a bound on the number of hops.
             return u"/chat/%1"_s.arg(100 + call);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        Router router(testRoutes(), u"/login"_s,
                      [&](const QString& location) { return c.redirect(location, ++calls); });
        // Opening /login in the constructor has already called the redirect, and only the calls
        // made by go are to be counted.
        calls = 0;
        router.go(u"/chat/1"_s);
        EXPECT_LE(calls, 10);
        ASSERT_EQ(router.rootStack().size(), 1u);
        EXPECT_TRUE(router.rootStack()[0].isError);
        // The error page keeps the location that was asked for, not the one at which the chain was
        // given up.
        EXPECT_EQ(router.location(), u"/chat/1"_s);

        router.go(u"/login"_s); // still usable
        EXPECT_EQ(locations(router.rootStack()), strings({u"/login"}));
        EXPECT_FALSE(router.rootStack()[0].isError);
    }

    // A chain that settles within a few hops is followed to its end.
    Router chain(testRoutes(), u"/login"_s, [](const QString& location) -> std::optional<QString> {
        // Section 0 is the empty text before the first slash, so section 2 of "/chat/1" is "1".
        // The chain runs through 2 and 3 to 4, where n < 4 is false and the location stands.
        const int n = Location::parse(location).path.section(u'/', 2).toInt();
        if (location.startsWith(u"/chat/"_s) && n < 4)
            return u"/chat/%1"_s.arg(n + 1);
        return std::nullopt;
    });
    chain.go(u"/chat/1"_s);
    EXPECT_EQ(locations(chain.rootStack()), strings({u"/chat/4"}));
}

TEST(RouterTest, UnknownLocationBuildsTheErrorPage) {
    Router router(testRoutes(), u"/nowhere?x=1"_s);
    ASSERT_EQ(router.rootStack().size(), 1u);
    EXPECT_TRUE(router.rootStack()[0].isError);
    EXPECT_EQ(router.location(), u"/nowhere?x=1"_s);

    router.go(u"/login"_s);
    // An error page is pushed like any other: it stacks above /login, can be popped, and its push
    // completes when it leaves.
    auto lost = router.push(u"/orders/5/unknown"_s);
    EXPECT_EQ(router.rootStack().size(), 2u);
    EXPECT_TRUE(router.rootStack()[1].isError);
    EXPECT_TRUE(router.canPop());
    router.pop();
    EXPECT_TRUE(emptyResult(lost));
    EXPECT_EQ(router.location(), u"/login"_s);
}

TEST(RouterTest, ExtraValueTravelsWithTheLocation) {
    Router router(testRoutes(), u"/chat/5"_s);
    EXPECT_FALSE(router.rootStack()[0].context.extra.has_value());

    // The value travels as std::any, so it has to be read back with the type it was given, here
    // QString and below int.
    router.go(u"/chat/6"_s, QString(u"أحمد"_s));
    EXPECT_EQ(std::any_cast<QString>(router.rootStack()[0].context.extra), u"أحمد"_s);

    auto pushed = router.push(u"/chat/7"_s, 7);
    EXPECT_EQ(std::any_cast<int>(router.rootStack()[1].context.extra), 7);

    // A page without a location of its own stands above and keeps the location under it.
    auto form = router.pushPage(&testing::testPage, QString(u"بيانات"_s));
    ASSERT_EQ(router.rootStack().size(), 3u);
    const Page& page = router.rootStack()[2];
    EXPECT_EQ(std::any_cast<QString>(page.context.extra), u"بيانات"_s);
    EXPECT_TRUE(page.context.canPop);
    EXPECT_EQ(router.location(), u"/chat/7"_s);
    // The value goes to the push of the topmost page, which is form; the page of pushed stays, so
    // two pages are left.
    router.pop(true);
    EXPECT_TRUE(resultOf<bool>(form));
    EXPECT_EQ(router.rootStack().size(), 2u);
}

TEST(ShellTest, BranchesKeepTheirStacks) {
    Router router(testRoutes());
    ShellHandle* shell = router.shell();
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->branchCount(), 3);
    QSignalSpy switches(shell, &ShellHandle::currentIndexChanged);
    // Both ids are compared after later moves: an equal id means that the page was kept, a
    // different one that it was built anew.
    const auto shellId = router.rootStack()[0].id;
    const auto todayId = router.branchStack(0)[0].id;

    shell->goBranch(1);
    EXPECT_EQ(shell->currentIndex(), 1);
    EXPECT_EQ(router.location(), u"/orders"_s);
    const auto ordersId = router.branchStack(1)[0].id;
    auto archive = router.push(u"/orders/archive"_s);
    EXPECT_TRUE(router.branchStack(1)[1].context.canPop);
    EXPECT_FALSE(router.branchStack(1)[0].context.canPop);

    shell->goBranch(0);
    EXPECT_EQ(router.location(), u"/"_s);
    EXPECT_EQ(router.branchStack(0)[0].id, todayId);
    EXPECT_FALSE(router.canPop());

    shell->goBranch(1);
    EXPECT_EQ(router.location(), u"/orders/archive"_s);
    EXPECT_EQ(locations(router.branchStack(1)), strings({u"/orders", u"/orders/archive"}));

    shell->goBranch(1, true);
    EXPECT_EQ(locations(router.branchStack(1)), strings({u"/orders"}));
    // The same id shows that the reset kept the branch's first page and dropped only what was
    // above it.
    EXPECT_EQ(router.branchStack(1)[0].id, ordersId);
    EXPECT_TRUE(emptyResult(archive));

    shell->goBranch(7); // no such branch
    EXPECT_EQ(shell->currentIndex(), 1);
    // Only real switches are announced. Resetting branch 1 while it was shown and asking for
    // branch 7 added no entry.
    EXPECT_EQ(spied(switches), strings({u"1", u"0", u"1"}));

    // Going to a branch's location, also from a page above the shell, keeps the shell and
    // the other branches.
    auto order = router.push(u"/orders/5"_s);
    router.go(u"/settings"_s);
    EXPECT_EQ(locations(router.rootStack()), strings({u"shell"}));
    EXPECT_EQ(router.rootStack()[0].id, shellId);
    EXPECT_EQ(shell->currentIndex(), 2);
    EXPECT_EQ(router.branchStack(0)[0].id, todayId);
    EXPECT_TRUE(emptyResult(order));

    // ... and resets that branch's stack to the location.
    router.go(u"/orders/archive"_s);
    // go puts the archive page into the branch alone, unlike the push above, which left /orders
    // under it. With nothing underneath, it cannot be popped.
    EXPECT_EQ(locations(router.branchStack(1)), strings({u"/orders/archive"}));
    EXPECT_FALSE(router.branchStack(1)[0].context.canPop);

    // A location outside the shell removes it; coming back builds a new one.
    router.go(u"/login"_s);
    EXPECT_TRUE(router.branchStack(0).empty());
    router.go(u"/"_s);
    // Leaving for /login discarded the shell with all its branch stacks, so these pages are new
    // and branch 1 is empty until it is shown again.
    EXPECT_NE(router.rootStack()[0].id, shellId);
    EXPECT_NE(router.branchStack(0)[0].id, todayId);
    EXPECT_TRUE(router.branchStack(1).empty());
}

TEST(ShellTest, PushedBranchLocationFromOutsideBringsTheShellAbove) {
    Router router(testRoutes(), u"/login"_s);
    auto orders = router.push(u"/orders"_s);
    EXPECT_EQ(locations(router.rootStack()), strings({u"/login", u"shell"}));
    EXPECT_EQ(locations(router.branchStack(1)), strings({u"/orders"}));
    // The page is the only one in its branch and can still be popped, because the shell itself
    // stands above /login. The pop takes the shell away with it, and the value still reaches the
    // push that brought the shell.
    EXPECT_TRUE(router.branchStack(1)[0].context.canPop);
    router.pop(1);
    EXPECT_EQ(resultOf<int>(orders), 1);
    EXPECT_EQ(locations(router.rootStack()), strings({u"/login"}));
}

} // namespace
} // namespace kit

#include "router_test.moc"
