/*
 * Checks that buttons and menu entries bound to an action key show whether that key is running,
 * and that a second run is refused meanwhile. The page type given to bindAction leads to the
 * ActionScope that tracks running keys, so widgets with the same key on one page share their
 * state. A run starts by a click, a trigger or a direct call to the scope, then waits in
 * heldAction until the gate opens. The tests compare the started and ended counts with the enabled
 * state, and vary when a widget is shown and when it joins its page.
 */
#include "kit/widgets/action_binding.h"

#include "tests/support/core/gate.h"
#include "tests/support/core/wait_until.h"

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace kit {
namespace {

using namespace Qt::Literals::StringLiterals;
using zuvo::test::Gate;
using zuvo::test::waitUntil;

// Q_OBJECT gives Page a meta-object of its own, which tells it from a plain QWidget at run time.
// It is also why the .moc file is included at the end of this source.
class Page : public QWidget {
    Q_OBJECT
};

// Never suspends, so its count is already up when the call that started it returns.
QCoro::Task<> counted(int* count) {
    ++*count;
    co_return;
}

QCoro::Task<> heldAction(Gate* gate, int* started, int* ended) {
    ++*started;
    // started has been raised before this point. The wait is for the next opened signal, so the
    // gate has to be opened after the action has started, and once for each run.
    co_await qCoro(gate, &Gate::opened);
    ++*ended;
}

class ActionBindingTest : public ::testing::Test {
protected:
    void SetUp() override {
        page = std::make_unique<Page>();
        column = new QVBoxLayout(page.get());
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    // The action refers to the fixture's gate and counters, so both counts cover all runs in a
    // test, whichever widget started them.
    ActionScope::Action held() {
        return [this] { return heldAction(&gate, &started, &ended); };
    }

    std::unique_ptr<Page> page;
    QVBoxLayout* column = nullptr;
    Gate gate;
    int started = 0;
    int ended = 0;
};

TEST_F(ActionBindingTest, AButtonBuiltOffItsPageFollowsTheKeyOnceShown) {
    auto* first = new QPushButton(u"pay"_s, page.get());
    column->addWidget(first);
    bindAction<Page>(first, u"7/pay"_s, held());
    ASSERT_TRUE(waitUntil([&] { return first->isVisible(); }));
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(started, 1);
    EXPECT_FALSE(first->isEnabled());

    // A reload builds the card in a list that is put on the page afterwards.
    auto* list = new QWidget;
    // list has no parent yet, so at binding time there is no Page above this button to take a
    // scope from.
    auto* rebuilt = new QPushButton(u"pay"_s, list);
    bindAction<Page>(rebuilt, u"7/pay"_s, held());
    column->addWidget(list);
    ASSERT_TRUE(waitUntil([&] { return rebuilt->isVisible(); }));
    EXPECT_FALSE(rebuilt->isEnabled());
    // A click on a disabled button does nothing, so started stays at 1.
    QTest::mouseClick(rebuilt, Qt::LeftButton);
    EXPECT_EQ(started, 1);

    gate.open();
    ASSERT_TRUE(waitUntil([&] { return rebuilt->isEnabled(); }));
    EXPECT_TRUE(first->isEnabled());
    EXPECT_EQ(ended, 1);
    // The sharing works both ways: the run starts from the rebuilt button and the first one is
    // disabled.
    QTest::mouseClick(rebuilt, Qt::LeftButton);
    EXPECT_EQ(started, 2);
    EXPECT_FALSE(first->isEnabled());
    // Ends the second run too, so that no action is still waiting on the gate when the fixture is
    // destroyed.
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return ended == 2; }));
}

TEST_F(ActionBindingTest, AMenuEntryChosenWhileItsKeyRunsShowsItBusyAndRunsLater) {
    auto* more = new QPushButton(u"more"_s, page.get());
    column->addWidget(more);
    auto* menu = new QMenu(more);
    QAction* remove = menu->addAction(u"delete"_s);
    int removed = 0;
    const ActionScope::Action removing = [&removed] { return counted(&removed); };
    bindAction<Page>(remove, u"hook:3"_s, removing);
    // The button that opens the menu has no action of its own; it just mirrors the key.
    followAction<Page>(more, u"hook:3"_s);
    ASSERT_TRUE(waitUntil([&] { return more->isVisible(); }));

    // Another entry of the same webhook runs under its key.
    QCoro::Task<> test = ActionScope::of<Page>(more)->run(u"hook:3"_s, held());
    EXPECT_FALSE(more->isEnabled());
    // The entry's key is busy, so the trigger must not run removing, and the entry then shows
    // itself disabled. Once the gate opens, the same trigger works and removed becomes 1.
    remove->trigger();
    EXPECT_EQ(removed, 0);
    EXPECT_FALSE(remove->isEnabled());

    gate.open();
    ASSERT_TRUE(waitUntil([&] { return more->isEnabled() && remove->isEnabled(); }));
    remove->trigger();
    EXPECT_EQ(removed, 1);
}

TEST_F(ActionBindingTest, AGivenScopeHoldsAButtonThatIsNotShown) {
    auto scopeOwner = std::make_unique<Page>();
    ActionScope* scope = ActionScope::of<Page>(scopeOwner.get());
    auto* hidden = new QPushButton(u"revoke"_s);
    // The button has no parent to delete it. Being declared after scopeOwner, it is also destroyed
    // before the page that owns its scope.
    std::unique_ptr<QPushButton> owned(hidden);
    // The scope is passed in, as this button is never shown and has no page above it, yet it must
    // still follow the key.
    bindAction(hidden, scopeOf(scope), u"revoke:1"_s, held());
    QCoro::Task<> running = scope->run(u"revoke:1"_s, held());
    EXPECT_FALSE(hidden->isEnabled());
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return hidden->isEnabled(); }));
}

TEST_F(ActionBindingTest, AButtonShownBeforeItIsOnItsPageFollowsThePageOnceThere) {
    QCoro::Task<> running = ActionScope::of<Page>(page.get())->run(u"7/pay"_s, held());
    // A card laid out and shown in a holder of its own before the page takes it.
    auto holder = std::make_unique<QWidget>();
    auto* card = new QWidget(holder.get());
    auto* button = new QPushButton(u"pay"_s, card);
    bindAction<Page>(button, u"7/pay"_s, held());
    holder->show();
    ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));
    // The key is already running on the page, but the button is visible in a holder outside it, so
    // it stays enabled for now.
    EXPECT_TRUE(button->isEnabled());

    // Adding the card to the layout moves it from holder to the page. A change of parent hides a
    // widget, hence the show() that follows.
    column->addWidget(card);
    card->show();
    ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    // This one start is the direct run at the top of the test; the click added none.
    EXPECT_EQ(started, 1);
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return button->isEnabled(); }));
}

TEST_F(ActionBindingTest, AButtonThatShowsItsOwnBusyStateIsToldInPlaceOfBeingDisabled) {
    auto* button = new QPushButton(u"pay"_s, page.get());
    column->addWidget(button);
    QList<bool> shown;
    // With this callback the button is not disabled. It is told false for the idle state first,
    // then true when the run starts and false when it ends.
    bindAction<Page>(button, u"7/pay"_s, held(), [&shown](bool running) { shown.append(running); });
    ASSERT_TRUE(waitUntil([&] { return button->isVisible(); }));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(button->isEnabled());
    gate.open();
    ASSERT_TRUE(waitUntil([&] { return ended == 1; }));
    EXPECT_EQ(shown, (QList<bool>{false, true, false}));
}

} // namespace
} // namespace kit

#include "action_binding_test.moc"
