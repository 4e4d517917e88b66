/*
 * Checks the widgets that deal with a user's facilities: the bar that switches between them, the
 * screen that picks one or answers an invitation, the screen for a blocked facility and the banner
 * for one awaiting approval. Each is built straight from Membership values, with no server or app
 * around it. What the user does leaves through callbacks, which the tests record. The callbacks
 * that return a task fail on purpose after recording, so the same tests show that a failed call
 * leaves the screen usable.
 */
#include "ui/src/facility/facility_bar.h"
#include "ui/src/facility/facility_blocked_screen.h"
#include "ui/src/facility/pending_approval_banner.h"
#include "ui/src/facility/select_facility_screen.h"

#include "tests/support/core/qt_printers.h"
#include "tests/support/widgets/widget_helpers.h"

#include <gtest/gtest.h>

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <memory>
#include <stdexcept>
#include <vector>

namespace zuvo {
namespace {

using namespace zuvo::test;

// Status and role go in as raw text and through parse(), so a test can also pass a word that has
// no wording of its own. The member id is ten times the facility id, so a mix-up of the two shows
// wherever ids are compared.
Membership facility(qint64 id, const char* status = "active", const char* role = "owner") {
    Membership m;
    m.providerId = id;
    m.providerName = QStringLiteral(u"معمل ") + QString::number(id);
    m.providerType = FacilityType::lab;
    m.providerStatus = FacilityStatus::parse(QString::fromLatin1(status));
    m.role = StaffRole::parse(QString::fromLatin1(role));
    m.memberId = id * 10;
    return m;
}

// Its facility is active like any other, so the invited flag alone is what keeps it out of the
// switch list and off the selectable rows.
Membership invitation(qint64 id, const char* role) {
    Membership m = facility(id, "active", role);
    m.invited = true;
    return m;
}

// The co_return is never reached but makes this a coroutine. The exception is then kept in the
// task and reaches whoever awaits it, instead of flying out of the callback itself.
QCoro::Task<> failing() {
    throw std::runtime_error("the server is away");
    co_return;
}

// Returns the texts of all labels with this name, so comparing the list checks their number and
// order at once.
QStringList labelTexts(QWidget* root, const QString& objectName) {
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>(objectName))
        texts << label->text();
    return texts;
}

// FacilityBar

TEST(FacilityBar, TheSwitchListHoldsOnlyUsableMembershipsOfAnActiveOrPendingFacility) {
    struct Case {
        const char* name;
        Membership membership;
        bool offered;
    };
    // Both have a facility status that would be offered, so the switched-off member is the sole
    // reason to leave them out.
    Membership switchedOff = facility(16);
    switchedOff.memberActive = false;
    Membership pendingOff = facility(17, "pending");
    pendingOff.memberActive = false;
    const Case cases[] = {
        {"active", facility(11), true},
        {"awaiting approval", facility(12, "pending"), true},
        {"an open invitation", invitation(13, "technician"), false},
        {"suspended", facility(14, "suspended"), false},
        {"rejected", facility(15, "rejected"), false},
        {"the member switched off", switchedOff, false},
        {"the member switched off, facility pending", pendingOff, false},
        {"incomplete", facility(18, "incomplete"), false},
    };
    QList<Membership> all;
    QList<qint64> expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each membership is first tried alone, so a failure names its case. All eight then go in
        // together, and 11 and 12 must remain in that order.
        EXPECT_EQ(switchableMemberships({c.membership}).size(), c.offered ? 1 : 0);
        all.append(c.membership);
        if (c.offered)
            expected.append(c.membership.providerId);
    }
    QList<qint64> offered;
    for (const Membership& m : switchableMemberships(all))
        offered.append(m.providerId);
    EXPECT_EQ(offered, expected) << "in their order";
}

TEST(FacilityBar, WithOneMembershipShowsOnlyTheName) {
    // With no list at all, or with one entry that is the current facility, there is nothing to
    // switch to: the bar has no menu and no button, but still shows the name.
    for (const QList<Membership>& list : {QList<Membership>{}, QList<Membership>{facility(12)}}) {
        int switches = 0;
        FacilityBar bar(facility(12), list, [&](Membership) { ++switches; });
        bar.show();
        EXPECT_EQ(bar.menu(), nullptr);
        EXPECT_EQ(bar.findChild<QToolButton*>(), nullptr);
        EXPECT_EQ(bar.findChild<QLabel*>(QStringLiteral("facilityName"))->text(),
                  QStringLiteral(u"معمل 12"));
    }
}

TEST(FacilityBar, WithTwoMembershipsOffersBothAndChecksTheCurrentOne) {
    std::vector<qint64> switched;
    // The current facility is the second in the list, so a bar that simply checked the first item
    // would fail.
    FacilityBar bar(facility(13), {facility(12), facility(13)},
                    [&](Membership m) { switched.push_back(m.providerId); });
    bar.show();
    auto* strip = bar.findChild<QToolButton*>(QStringLiteral("facilityStrip"));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->toolTip(), QStringLiteral(u"تغيير المنشأة"));
    ASSERT_NE(bar.menu(), nullptr);
    // The button opens the same menu that menu() returns, so the items checked below are the ones
    // a user sees.
    EXPECT_EQ(strip->menu(), bar.menu());
    const QList<QAction*> items = bar.menu()->actions();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0]->text(), QStringLiteral(u"معمل 12"));
    EXPECT_EQ(items[1]->text(), QStringLiteral(u"معمل 13"));
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[1]->isChecked());

    // Triggering the current facility must not call back; the other one must do so exactly once,
    // with its own id.
    items[1]->trigger();
    EXPECT_TRUE(switched.empty()) << "the current facility changes nothing";
    items[0]->trigger();
    EXPECT_EQ(switched, (std::vector<qint64>{12}));
}

TEST(FacilityBar, CutsALongNameInsteadOfGrowing) {
    Membership long_ = facility(12);
    long_.providerName = QString(200, QChar(u'م'));
    QWidget holder;
    holder.resize(300, 60);
    // Owned by holder. The callback is left empty, as one membership gives nothing to switch to.
    auto* bar = new FacilityBar(long_, {long_}, {}, &holder);
    bar->resize(300, 60);
    holder.show();
    // The 200 letters would need far more room, so the label has to be held to the bar's 300
    // pixels.
    EXPECT_LE(bar->findChild<QLabel*>(QStringLiteral("facilityName"))->width(), 300);
}

// SelectFacilityScreen

class SelectFacilityTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture, so the screen must not outlive the test. Selecting
    // records the facility id, while signing out and answering record first and then return a
    // failing task, so a call is counted even though it fails.
    std::unique_ptr<SelectFacilityScreen> make(QList<Membership> list) {
        auto screen = std::make_unique<SelectFacilityScreen>(
            std::move(list), [this](Membership m) { selected.push_back(m.providerId); },
            [this]() -> QCoro::Task<> {
                ++logouts;
                return failing();
            },
            [this](Membership m, bool accept) -> QCoro::Task<> {
                answers.emplace_back(m.providerId, accept);
                return failing();
            });
        screen->resize(600, 800);
        screen->show();
        return screen;
    }

    std::vector<qint64> selected;
    int logouts = 0;
    // Facility id and whether the invitation was accepted, in the order of the clicks.
    std::vector<std::pair<qint64, bool>> answers;
};

TEST_F(SelectFacilityTest, ListsEveryMembershipInOrderAndSelectsOnTap) {
    // Covers the subtitle's forms: a known role in Arabic, a pending facility with the waiting
    // note after the role, and a role without a wording, which is shown as it came.
    auto screen = make({facility(12, "active", "technician"), facility(13, "pending", "owner"),
                        facility(14, "active", "lab_assistant")});
    EXPECT_NE(findByText<QLabel>(screen.get(), QStringLiteral(u"اختر المنشأة")), nullptr);
    EXPECT_EQ(labelTexts(screen.get(), QStringLiteral("facilityTitle")),
              (QStringList{QStringLiteral(u"معمل 12"), QStringLiteral(u"معمل 13"),
                           QStringLiteral(u"معمل 14")}));
    EXPECT_EQ(labelTexts(screen.get(), QStringLiteral("facilitySubtitle")),
              (QStringList{QStringLiteral(u"فني"), QStringLiteral(u"مالك · بانتظار التفعيل"),
                           QStringLiteral(u"lab_assistant")}));

    const auto rows = screen->findChildren<QAbstractButton*>(QStringLiteral("facilityRow"));
    ASSERT_EQ(rows.size(), 3);
    // The second row is pending and can still be entered, and the id reported must be that of the
    // row clicked.
    ASSERT_TRUE(click(rows[1]));
    EXPECT_EQ(selected, (std::vector<qint64>{13}));
}

TEST_F(SelectFacilityTest, ASwitchedOffMemberIsListedButCannotEnter) {
    Membership off = facility(12, "active", "technician");
    off.memberActive = false;
    auto screen = make({off, facility(13)});
    EXPECT_EQ(labelTexts(screen.get(), QStringLiteral("facilityTitle")),
              (QStringList{QStringLiteral(u"معمل 12"), QStringLiteral(u"معمل 13")}));
    const auto rows = screen->findChildren<QAbstractButton*>(QStringLiteral("facilityRow"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0]->isEnabled());
    // A disabled button ignores the mouse, so the signal is then emitted by hand to get past that
    // state: the row must not lead to a selection even so.
    QTest::mouseClick(rows[0], Qt::LeftButton);
    Q_EMIT rows[0]->clicked();
    EXPECT_TRUE(selected.empty());
    // One blocked row must not keep the next one from working.
    ASSERT_TRUE(click(rows[1]));
    EXPECT_EQ(selected, (std::vector<qint64>{13}));
}

TEST_F(SelectFacilityTest, AnInvitationIsAnsweredAndNotSelected) {
    auto screen = make({invitation(20, "receptionist")});
    EXPECT_EQ(screen->findChild<QAbstractButton*>(QStringLiteral("facilityRow")), nullptr);
    EXPECT_NE(findByText<QLabel>(screen.get(), QStringLiteral(u"دعوة من معمل 20")), nullptr);
    EXPECT_NE(findByText<QLabel>(screen.get(),
                                 QStringLiteral(u"للعمل بدور استقبال. لن تظهر لك بيانات المكان "
                                                u"قبل قبول الدعوة.")),
              nullptr);
    auto* card = findByName(screen.get(), QStringLiteral("invitationCard"));
    // Clicks near the card's corner, away from its buttons, to check that the card itself does not
    // select the facility.
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(selected.empty());

    // The answers fail; the page stays as it was and shows nothing.
    ASSERT_TRUE(click(findByText<QPushButton>(screen.get(), QStringLiteral(u"قبول"))));
    // Works only if the failed first answer left the buttons on the page and enabled.
    ASSERT_TRUE(click(findByText<QPushButton>(screen.get(), QStringLiteral(u"رفض"))));
    EXPECT_EQ(answers, (std::vector<std::pair<qint64, bool>>{{20, true}, {20, false}}));
    EXPECT_NE(findByText<QPushButton>(screen.get(), QStringLiteral(u"قبول")), nullptr);
}

TEST_F(SelectFacilityTest, AnEmptyListShowsTheTitleBarWithSignOut) {
    auto screen = make({});
    // Neither kind of card is there, yet signing out must stay within reach, or a user without a
    // facility would be stuck.
    EXPECT_EQ(screen->findChildren<QFrame*>(QStringLiteral("facilityCard")).size(), 0);
    EXPECT_EQ(screen->findChildren<QFrame*>(QStringLiteral("invitationCard")).size(), 0);
    ASSERT_TRUE(click(findByText<QPushButton>(screen.get(), QStringLiteral(u"خروج"))));
    EXPECT_EQ(logouts, 1);
}

TEST_F(SelectFacilityTest, NewMembershipsReplaceTheCards) {
    auto screen = make({invitation(20, "owner")});
    // As after accepting: facility 20 is now a plain membership, and 21 is new beside it.
    screen->setMemberships({facility(20), facility(21)});
    // Waits because the old cards may be removed only once the event loop has run.
    EXPECT_TRUE(waitUntil(
        [&] { return screen->findChildren<QFrame*>(QStringLiteral("invitationCard")).isEmpty(); }));
    EXPECT_EQ(screen->findChildren<QAbstractButton*>(QStringLiteral("facilityRow")).size(), 2);
}

// FacilityBlockedScreen

struct BlockedRun {
    int refreshes = 0;
    int logouts = 0;
};

// The callbacks keep a reference to run, so it has to outlive the screen; the tests declare it
// first for that reason.
std::unique_ptr<FacilityBlockedScreen> blocked(const Membership& m, std::optional<QString> reason,
                                               BlockedRun& run) {
    auto screen = std::make_unique<FacilityBlockedScreen>(
        m, std::move(reason),
        [&run]() -> QCoro::Task<> {
            ++run.refreshes;
            return failing();
        },
        [&run]() -> QCoro::Task<> {
            ++run.logouts;
            return failing();
        });
    screen->resize(600, 800);
    screen->show();
    return screen;
}

TEST(FacilityBlockedScreen, TheHeadingSaysSuspendedOnlyForASuspendedFacility) {
    struct Case {
        const char* status;
        // Only a suspended facility gets the first heading. The last row has a status that is
        // neither word, and it reads like a rejection.
        const char16_t* heading;
    } const cases[] = {{"suspended", u"تم إيقاف معمل 12"},
                       {"rejected", u"تم رفض طلب معمل 12"},
                       {"blocked_for_review", u"تم رفض طلب معمل 12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        BlockedRun run;
        auto screen = blocked(facility(12, c.status), std::nullopt, run);
        EXPECT_EQ(screen->findChild<QLabel*>(QStringLiteral("blockedTitle"))->text(),
                  QString::fromUtf16(c.heading));
    }
}

TEST(FacilityBlockedScreen, TheReasonCardShowsOnlyAGivenReason) {
    struct Case {
        std::optional<QString> reason;
        QString shown; // empty: no card
    } const cases[] = {{std::nullopt, {}},
                       {QString(), {}},
                       {QStringLiteral(u"الرخصة منتهية"), QStringLiteral(u"السبب: الرخصة منتهية")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        BlockedRun run;
        auto screen = blocked(facility(12, "rejected"), c.reason, run);
        // The card exists in every case and is hidden when there is no reason, so the test looks
        // at its visibility, not at whether it is found.
        auto* card = findByName(screen.get(), QStringLiteral("reasonCard"));
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->isVisible(), !c.shown.isEmpty());
        if (!c.shown.isEmpty()) {
            EXPECT_NE(findByText<QLabel>(screen.get(), c.shown), nullptr);
        }
        // The reason arrives later (the profile loaded) or goes away.
        screen->setRejectionReason(QStringLiteral(u"بيانات ناقصة"));
        EXPECT_TRUE(card->isVisible());
        // Withdrawing the reason hides the card again, also when the screen was built with one.
        screen->setRejectionReason(std::nullopt);
        EXPECT_FALSE(card->isVisible());
    }
}

TEST(FacilityBlockedScreen, RefreshAndSignOutCallTheirActionsAndSwallowFailures) {
    BlockedRun run;
    auto screen = blocked(facility(12, "suspended"), std::nullopt, run);
    EXPECT_NE(findByText<QLabel>(
                  screen.get(),
                  QStringLiteral(u"تواصل مع دعم زوفو إن احتجت توضيحًا أو أردت إعادة تقديم الطلب.")),
              nullptr);
    ASSERT_TRUE(click(findByText<QPushButton>(screen.get(), QStringLiteral(u"تحديث الحالة"))));
    // Signing out has to work after the refresh has failed, and neither failure may reach the test
    // as an exception.
    ASSERT_TRUE(click(findByText<QPushButton>(screen.get(), QStringLiteral(u"تسجيل الخروج"))));
    EXPECT_EQ(run.refreshes, 1);
    EXPECT_EQ(run.logouts, 1);
    // The screen is 600 wide, so the column stays narrower than its window.
    EXPECT_LE(findByName(screen.get(), QStringLiteral("bodyColumn"))->width(), 420);
}

// PendingApprovalBanner

TEST(PendingApprovalBanner, ShowsTheWaitingText) {
    PendingApprovalBanner banner;
    banner.show();
    // The text is fixed: the banner takes no facility and no callback.
    EXPECT_EQ(banner.findChild<QLabel*>(QStringLiteral("pendingText"))->text(),
              QStringLiteral(u"حسابك بانتظار موافقة الإدارة. جهّز بياناتك الآن، وستظهر للمرضى "
                             u"بعد التفعيل."));
}

} // namespace
} // namespace zuvo
