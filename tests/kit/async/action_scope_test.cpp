#include "kit/async/action_scope.h"
#include "tests/support/core/gate.h"

#include <qcoro/qcorosignal.h>

#include <QtCore/QObject>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

class TestPage : public QObject {
    Q_OBJECT
};

using zuvo::test::Gate;

struct Counts {
    int started = 0;
    int ended = 0;
};

QCoro::Task<> holdUntilOpen(Gate* gate, Counts* counts, bool fail) {
    ++counts->started;
    co_await qCoro(gate, &Gate::opened);
    ++counts->ended;
    if (fail)
        throw std::runtime_error("offline");
}

kit::ActionScope::Action held(Gate* gate, Counts* counts, bool fail = false) {
    return [gate, counts, fail] { return holdUntilOpen(gate, counts, fail); };
}

// The request of a card's button: it answers to the page, which it holds through a QPointer.
QCoro::Task<> sendAndAnswer(QPointer<TestPage> page, Gate* gate, int* answered) {
    co_await qCoro(gate, &Gate::opened);
    if (page)
        ++*answered;
}

// A press of the button, as the screens write it: the action is a named local, never a lambda
// built inside the co_await (GCC 12 destroys that one twice, and its QPointer with it).
QCoro::Task<> press(QPointer<TestPage> page, QObject* card, Gate* gate, int* answered) {
    kit::ActionScope* scope = kit::ActionScope::of<TestPage>(card);
    const auto send = [page, gate, answered] { return sendAndAnswer(page, gate, answered); };
    co_await scope->run(QStringLiteral("reverse:7"), send);
}

TEST(ActionScopeTest, BelongsToTheNearestPageOrElseTheTopmostObject) {
    QObject window;
    auto* outer = new TestPage;
    outer->setParent(&window);
    auto* page = new TestPage;
    page->setParent(outer);
    auto* card = new QObject(page);
    auto* button = new QObject(card);
    auto* loose = new QObject(&window);
    auto* looseChild = new QObject(loose);

    const struct {
        const char* what;
        QObject* origin;
        QObject* owner;
    } cases[] = {
        {"a button of a card", button, page},      {"the card", card, page},
        {"the page itself", page, page},           {"the outer page", outer, outer},
        {"outside any page", looseChild, &window},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kit::ActionScope* scope = kit::ActionScope::of<TestPage>(c.origin);
        ASSERT_NE(scope, nullptr);
        EXPECT_EQ(scope->owner(), c.owner);
    }
    // The card a reload builds in place of the old one finds the same scope.
    kit::ActionScope* before = kit::ActionScope::of<TestPage>(button);
    delete card;
    auto* rebuilt = new QObject(page);
    EXPECT_EQ(kit::ActionScope::of<TestPage>(new QObject(rebuilt)), before);
    EXPECT_EQ(kit::ActionScope::of<TestPage>(nullptr), nullptr);
}

TEST(ActionScopeTest, AKeyRunsOnceAndALaterStartEndsWithTheRunningOne) {
    TestPage page;
    kit::ActionScope* scope = kit::ActionScope::of<TestPage>(&page);
    Gate gate;
    Gate other;
    Counts pay;
    Counts add;

    QCoro::Task<> first = scope->run(QStringLiteral("7/pay"), held(&gate, &pay));
    QCoro::Task<> again = scope->run(QStringLiteral("7/pay"), held(&gate, &pay));
    QCoro::Task<> another = scope->run(QStringLiteral("7/tests"), held(&other, &add));
    EXPECT_EQ(pay.started, 1);
    EXPECT_EQ(add.started, 1);
    EXPECT_TRUE(scope->running(QStringLiteral("7/pay")));
    EXPECT_FALSE(first.isReady());
    EXPECT_FALSE(again.isReady());

    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isReady() && again.isReady(); }, 5000));
    EXPECT_EQ(pay.ended, 1);
    EXPECT_FALSE(scope->running(QStringLiteral("7/pay")));
    // Another key is not held by it.
    EXPECT_TRUE(scope->running(QStringLiteral("7/tests")));
    EXPECT_FALSE(another.isReady());
    other.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return another.isReady(); }, 5000));

    // Ended, the key starts again; a failure ends it as well and goes no further.
    QCoro::Task<> failing = scope->run(QStringLiteral("7/pay"), held(&gate, &pay, true));
    EXPECT_EQ(pay.started, 2);
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return failing.isReady(); }, 5000));
    EXPECT_FALSE(scope->running(QStringLiteral("7/pay")));
}

TEST(ActionScopeTest, TheActionOutlivesItsStarterAndAWaiterEndsWhenThePageGoes) {
    auto page = std::make_unique<TestPage>();
    auto* card = new QObject(page.get());
    kit::ActionScope* scope = kit::ActionScope::of<TestPage>(card);
    Gate gate;
    Counts counts;
    // The starter goes at once, as a card that a reload replaces.
    kit::ActionScope::Action action = held(&gate, &counts);
    QCoro::Task<> running = scope->run(QStringLiteral("7/pay"), action);
    delete card;
    QCoro::Task<> waiting = scope->run(QStringLiteral("7/pay"), action);
    EXPECT_EQ(counts.started, 1);

    page.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return waiting.isReady(); }, 5000));
    // The action itself is not cut off; it ends on its own, with no scope left to tell.
    EXPECT_FALSE(running.isReady());
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running.isReady(); }, 5000));
    EXPECT_EQ(counts.ended, 1);
}

TEST(ActionScopeTest, ASecondPressWhileTheKeyRunsFreesNothingTheActionHolds) {
    auto page = std::make_unique<TestPage>();
    const QPointer<TestPage> guard(page.get());
    auto* card = new QObject(page.get());
    Gate gate;
    int answered = 0;

    QCoro::Task<> first = press(guard, card, &gate, &answered);
    QCoro::Task<> second = press(guard, card, &gate, &answered);
    // A reload rebuilds the card while the request runs.
    delete card;
    card = new QObject(page.get());
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.isReady() && second.isReady(); }, 5000));
    EXPECT_EQ(answered, 1);

    // The key is free again, and the page's guards still count it (a freed count would not).
    QCoro::Task<> again = press(guard, card, &gate, &answered);
    gate.open();
    ASSERT_TRUE(QTest::qWaitFor([&] { return again.isReady(); }, 5000));
    EXPECT_EQ(answered, 2);
    page.reset();
    EXPECT_TRUE(guard.isNull());
}

} // namespace

#include "action_scope_test.moc"
