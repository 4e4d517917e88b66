/*
 * Tests the staff shell: its rail and bottom bar, the order badge and its alert, the tick, the
 * tabs and the facility bar. make() builds a shell on a small router of five blank tabs, with a
 * fake sound and a fake lifecycle. Data goes in through setValues(), which a test calls again with
 * new values to stand for a change; what comes out is read from the child widgets, the router's
 * location and stacks, and the lists that the tick and select callbacks fill. A new count is
 * judged against the one before, so the order of the calls matters.
 */
#include "ui/src/shell/staff_shell.h"

#include "kit/platform/alert_sound.h"
#include "kit/platform/app_lifecycle.h"
#include "kit/router/router.h"
#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"
#include "ui/src/common/fonts.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/facility/facility_bar.h"

#include <gtest/gtest.h>

#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <memory>
#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;
using namespace std::chrono_literals;

kit::Route page(const char16_t* path) {
    return {QString::fromUtf16(path), [](const kit::PageContext& c) {
                auto* w = new QWidget;
                w->setObjectName(c.location);
                return w;
            }};
}

// Five tabs; the orders tab has a page of its own above its first one.
kit::RouteTable shellRoutes() {
    kit::RouteTable table;
    kit::ShellRoute shell;
    // The router's own shell adds no frame around the pages; the StaffShell under test is made
    // separately by make() and is given the router's handle.
    shell.build = [](kit::ShellHandle*, QWidget* body) { return body; };
    shell.branches = {
        {QStringLiteral("/"), {page(u"/")}},
        {QStringLiteral("/orders"), {page(u"/orders"), page(u"/orders/archive")}},
        {QStringLiteral("/desk"), {page(u"/desk")}},
        {QStringLiteral("/chat"), {page(u"/chat")}},
        {QStringLiteral("/settings"), {page(u"/settings")}},
    };
    table.shell = std::move(shell);
    return table;
}

Membership facility(qint64 id, const char* status = "active") {
    Membership m;
    m.providerId = id;
    m.providerName = QStringLiteral(u"معمل ") + QString::number(id);
    m.providerType = FacilityType::lab;
    m.providerStatus = FacilityStatus::parse(QString::fromLatin1(status));
    m.role = StaffRole::owner;
    return m;
}

// An empty list of all means that the selected facility is the sole membership; an absent count
// means unknown, which is not the same as 0.
StaffShellValues signedInto(const Membership& selected, std::optional<int> count = std::nullopt,
                            QList<Membership> all = {}) {
    StaffShellValues v;
    v.membership = selected;
    v.memberships = all.isEmpty() ? QList<Membership>{selected} : all;
    v.badgeCount = count;
    return v;
}

class StaffShellTest : public ::testing::Test {
protected:
    void SetUp() override { loadAppFonts(qEnvironmentVariable("ZUVO_DATA_DIR")); }

    void TearDown() override { shell.reset(); }

    // The default period of an hour keeps ticks out of tests that are not about them. A further
    // call replaces the shell, but sound, ticks and selected carry over from the one before.
    StaffShell* make(StaffShellValues values = {},
                     std::chrono::milliseconds period = std::chrono::hours(1)) {
        StaffShellConfig config;
        config.shell = router.shell();
        config.destinations = {
            {QStringLiteral(u"اليوم"), QStringLiteral(u"calendar_today"), QStringLiteral(u"today")},
            {QStringLiteral(u"الطلبات"), QStringLiteral(u"receipt_long"),
             QStringLiteral(u"receipt")},
            {QStringLiteral(u"الشباك"), QStringLiteral(u"person_add_alt"),
             QStringLiteral(u"person_add")},
            {QStringLiteral(u"المحادثات"), QStringLiteral(u"chat_bubble_outline"),
             QStringLiteral(u"chat_bubble")},
            {QStringLiteral(u"الإعدادات"), QStringLiteral(u"settings"),
             QStringLiteral(u"settings")}};
        config.logoVariant = QStringLiteral("lab");
        config.onTick = [this](int n) { ticks.push_back(n); };
        config.badgeIndex = 1;
        config.newOrderText = QStringLiteral(u"وصل طلب تحاليل جديد");
        config.tickPeriod = period;
        config.select = [this](Membership m) { selected.push_back(m.providerId); };
        config.sound = sound;
        config.lifecycle = lifecycle;
        shell = std::make_unique<StaffShell>(std::move(config), new QWidget, std::move(values));
        shell->resize(1000, 700);
        shell->show();
        return shell.get();
    }

    // The badge a user sees, or null when none shows.
    QLabel* shownBadge() const {
        for (QLabel* badge : shell->findChildren<QLabel*>(QStringLiteral("badge")))
            if (badge->isVisible())
                return badge;
        return nullptr;
    }

    QString messageShown() const {
        MessageBar* bar = MessageBar::of(shell.get());
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    kit::Router router{shellRoutes()};
    std::shared_ptr<kit::FakeAlertSound> sound = std::make_shared<kit::FakeAlertSound>();
    std::shared_ptr<kit::FakeAppLifecycle> lifecycle = std::make_shared<kit::FakeAppLifecycle>();
    std::vector<int> ticks;
    std::vector<qint64> selected;
    std::unique_ptr<StaffShell> shell;
};

TEST_F(StaffShellTest, ShowsTheRailFrom840PixelsAndTheBottomBarBelow) {
    make(signedInto(facility(12)));
    // 839 and 840 are the two sides of the limit; the widths go up and down again, so both changes
    // of layout are covered.
    struct Case {
        int width;
        bool rail;
    } const cases[] = {{839, false}, {840, true}, {1200, true}, {500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        shell->resize(c.width, 700);
        EXPECT_EQ(shell->showsRail(), c.rail);
        EXPECT_EQ(findByName(shell.get(), QStringLiteral("navigationRail"))->isVisible(), c.rail);
        EXPECT_EQ(findByName(shell.get(), QStringLiteral("bottomBar"))->isVisible(), !c.rail);
    }
    shell->resize(840, 700);
    EXPECT_NE(findByName(shell.get(), QStringLiteral("logo"))->isVisible(), false)
        << "the rail carries the logo";
}

TEST_F(StaffShellTest, TheBadgeShowsAKnownPositiveCountInArabicDigits) {
    make(signedInto(facility(12)));
    // The cases run one after another on the same shell, so the last one also proves that a badge
    // already shown goes away when the count becomes unknown.
    struct Case {
        std::optional<int> count;
        QString shown; // empty: no badge
    } const cases[] = {{std::nullopt, {}},
                       {0, {}},
                       {12, QStringLiteral(u"١٢")},
                       {3, QStringLiteral(u"٣")},
                       {std::nullopt, {}}};
    // 1000 shows the rail and 600 the bottom bar, and both have to carry the badge.
    for (int width : {1000, 600}) {
        shell->resize(width, 700);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.count.value_or(-1));
            shell->setValues(signedInto(facility(12), c.count));
            QLabel* badge = shownBadge();
            if (c.shown.isEmpty()) {
                EXPECT_EQ(badge, nullptr);
            } else {
                ASSERT_NE(badge, nullptr);
                EXPECT_EQ(badge->text(), c.shown);
                // On the orders destination, in the bar that shows.
                EXPECT_TRUE(badge->parentWidget()->objectName().endsWith(u'1'));
            }
        }
    }
}

TEST_F(StaffShellTest, ARiseOfTheKnownCountAlertsOnce) {
    make(signedInto(facility(12)));
    const QString alert = QStringLiteral(u"وصل طلب تحاليل جديد");
    // 3 after an unknown count is a starting point, not a rise; 3 to 4 alerts, while staying at 4
    // or falling to 2 does not. The unknown count then wipes the memory: 5 after it is silent
    // although it is above 2, and 6 alerts again.
    struct Step {
        std::optional<int> count;
        int plays; // the sounds so far
    } const steps[] = {{std::nullopt, 0}, {3, 0}, {4, 1}, {4, 1}, {2, 1},
                       {std::nullopt, 1}, {5, 1}, {6, 2}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.count.value_or(-1));
        const int before = sound->plays();
        // Cleared before the step, so a message found afterwards belongs to this step and not to
        // an earlier alert.
        MessageBar::of(shell.get())->dismiss();
        shell->setValues(signedInto(facility(12), s.count));
        EXPECT_EQ(sound->plays(), s.plays);
        EXPECT_EQ(messageShown(), sound->plays() > before ? alert : QString());
    }
}

TEST_F(StaffShellTest, ACountOfAnotherFacilityIsNoRise) {
    const QList<Membership> both{facility(12), facility(13)};
    make(signedInto(facility(12), 3, both));
    // 5 is above 3, but the 3 belonged to facility 12. It becomes the first count of 13, so the
    // same 5 again is silent and 6 is the first rise.
    shell->setValues(signedInto(facility(13), 5, both));
    shell->setValues(signedInto(facility(13), 5, both));
    EXPECT_EQ(sound->plays(), 0);
    EXPECT_EQ(messageShown(), QString());
    shell->setValues(signedInto(facility(13), 6, both));
    EXPECT_EQ(sound->plays(), 1);
}

TEST_F(StaffShellTest, TicksCountUpAndAReturnJumpsToTheNextMultipleOfThree) {
    struct Case {
        int returnAt; // the tick at which the application returns; 0: before the first one
        // A return leads to the next multiple of three above the current tick, even when it is on
        // one already: from 0 to 3, from 4 past 5 to 6, from 6 to 9. Counting then goes on by one.
        std::vector<int> expected;
    } const cases[] = {
        {0, {3, 4, 5, 6}},
        {4, {1, 2, 3, 4, 6, 7}},
        {6, {1, 2, 3, 4, 5, 6, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.returnAt);
        ticks.clear();
        make(signedInto(facility(12)), 5ms);
        bool returned = false;
        // The return is triggered from inside a tick, so it comes at an exact count whatever the
        // timer's pace; the flag keeps it to one for each case.
        QObject::connect(shell.get(), &StaffShell::ticked, shell.get(), [&](int n) {
            if (!returned && n == c.returnAt) {
                returned = true;
                lifecycle->resume();
            }
            // At 5 ms ticks would go on arriving; the timer is stopped when enough are recorded,
            // so the list can be compared whole.
            if (ticks.size() >= c.expected.size())
                shell->findChild<QTimer*>(QStringLiteral("tickTimer"))->stop();
        });
        if (c.returnAt == 0) {
            returned = true;
            lifecycle->resume();
        }
        ASSERT_TRUE(waitUntil([&] { return ticks.size() >= c.expected.size(); }));
        EXPECT_EQ(ticks, c.expected);
        EXPECT_EQ(shell->tick(), c.expected.back());
    }
}

TEST_F(StaffShellTest, ChoosingTheCurrentTabAgainReturnsItToItsFirstPage) {
    make(signedInto(facility(12)));
    // Below 840 pixels, so the destinations of the bottom bar are there to click.
    shell->resize(600, 700);
    auto* orders = findByName<QToolButton>(shell.get(), QStringLiteral("barDestination1"));
    ASSERT_TRUE(click(orders));
    EXPECT_EQ(router.shell()->currentIndex(), 1);
    EXPECT_TRUE(orders->isChecked());
    (void)router.push(QStringLiteral("/orders/archive"));
    ASSERT_EQ(router.branchStack(1).size(), 2u);

    ASSERT_TRUE(click(findByName<QToolButton>(shell.get(), QStringLiteral("barDestination0"))));
    EXPECT_EQ(router.shell()->currentIndex(), 0);
    ASSERT_TRUE(click(orders));
    EXPECT_EQ(router.branchStack(1).size(), 2u) << "another tab keeps its stack";

    // Now orders is the current tab already, which is what makes this click drop the page above,
    // unlike the one before.
    ASSERT_TRUE(click(orders));
    EXPECT_EQ(router.shell()->currentIndex(), 1);
    EXPECT_EQ(router.branchStack(1).size(), 1u);
    EXPECT_EQ(router.location(), QStringLiteral("/orders"));
}

TEST_F(StaffShellTest, TheFacilityBarShowsOnlyWithASelectedMembership) {
    make();
    EXPECT_EQ(shell->findChild<FacilityBar*>(), nullptr);
    shell->setValues(signedInto(facility(12)));
    auto* bar = shell->findChild<FacilityBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(waitUntil([&] { return bar->isVisible(); }));
    // A facility is in the list but none is selected, and that is enough for the bar to go.
    StaffShellValues none;
    none.memberships = {facility(12)};
    shell->setValues(none);
    EXPECT_TRUE(waitUntil([&] { return shell->findChild<FacilityBar*>() == nullptr; }));
}

TEST_F(StaffShellTest, SwitchingFacilitySelectsItAndOpensTheFirstTabAtItsFirstPage) {
    // Suspended 13 and incomplete 15 are left out of the offer, while pending 14 stays in. The
    // menu follows the offer, so its action 2 is facility 16, not 14.
    const QList<Membership> all{facility(12), facility(13, "suspended"), facility(14, "pending"),
                                facility(15, "incomplete"), facility(16)};
    make(signedInto(facility(12), 2, all));
    router.go(QStringLiteral("/orders/archive"));
    ASSERT_EQ(router.shell()->currentIndex(), 1);

    auto* bar = shell->findChild<FacilityBar*>();
    ASSERT_NE(bar, nullptr);
    QList<qint64> offered;
    for (const Membership& m : bar->switchList())
        offered << m.providerId;
    EXPECT_EQ(offered, (QList<qint64>{12, 14, 16}));

    ASSERT_NE(bar->menu(), nullptr);
    bar->menu()->actions().at(2)->trigger();
    // The callback here just records the id, so the move to the first tab does not wait for new
    // values to come back.
    EXPECT_EQ(selected, (std::vector<qint64>{16}));
    EXPECT_EQ(router.shell()->currentIndex(), 0);
    EXPECT_EQ(router.location(), QStringLiteral("/"));
}

TEST_F(StaffShellTest, ThePendingBannerFollowsThePendingFlag) {
    StaffShellValues values = signedInto(facility(12, "pending"));
    make(values);
    auto* banner = findByName(shell.get(), QStringLiteral("pendingBanner"));
    ASSERT_NE(banner, nullptr);
    // Pending status by itself shows no banner; it takes the flag in the values.
    EXPECT_FALSE(banner->isVisible());
    values.pending = true;
    shell->setValues(values);
    EXPECT_TRUE(banner->isVisible());
}

} // namespace
} // namespace zuvo
