/*
 * Checks the accounting screen as a whole: which tabs and actions a membership opens, and which
 * lists the refresh button asks for again. Both tests open the screen through openBooks, steer it
 * with showTab and judge it by widgets found by name and by the requests the server has counted.
 * The rights test builds a new harness for each case, while the refresh test clears the request
 * log halfway so that its counts start from zero. Checks for a missing button come after a wait
 * for the cards, since a widget not yet loaded would look the same as one withheld.
 */
#include "tests/ui/accounting/accounting_fixture.h"
#include "ui/src/accounting/treasuries_tab.h"
#include "ui/src/common/office_rows.h"

#include <QtWidgets/QToolButton>

#include <vector>

namespace zuvo::test {
namespace {

class AccountingScreenTest : public AccountingFixture {};

// showTab looks these same texts up in its own list, so a title changed here must change there
// too; an unknown one gives position -1.
const QString overview = u"الملخص والتقارير"_s;
const QString treasuries = u"الخزنات والمصروفات"_s;
const QString chart = u"الشجرة والقيود"_s;

TEST_F(AccountingScreenTest, TheTabsAndTheirActionsFollowTheMembersRights) {
    struct Case {
        const char* name;
        std::optional<Membership> member;
        QStringList tabs;
        TreasuriesExpensesTab::Rights rights;
    };
    // No membership counts as full rights, and so does an owner with an empty permission list.
    // Manage alone brings view and closeDay with it, while close_day brings neither of the others.
    // The treasuries tab stays even for a member with no accounting right at all.
    const std::vector<Case> cases = {
        {"no membership", std::nullopt, {overview, treasuries, chart}, {true, true, true}},
        {"owner without permissions",
         memberOf("owner", {}),
         {overview, treasuries, chart},
         {true, true, true}},
        {"manage alone",
         memberOf("manager", {u"accounting.manage"_s}),
         {overview, treasuries, chart},
         {true, true, true}},
        {"view alone",
         memberOf("receptionist", {u"accounting.view"_s}),
         {overview, treasuries, chart},
         {true, false, false}},
        {"cashier closing the day",
         memberOf("cashier", {u"accounting.close_day"_s}),
         {treasuries},
         {false, false, true}},
        {"no accounting permission",
         memberOf("technician", {u"reports.view"_s}),
         {treasuries},
         {false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh container per member: nothing loaded for the one before is reused.
        TearDown();
        app.emplace();
        openBooks(c.member);
        EXPECT_EQ(screen()->title(), u"الحسابات والمالية"_s);
        EXPECT_EQ(tabTitles(), c.tabs);
        EXPECT_EQ(screen()->tabBar()->currentIndex(), 0);
        EXPECT_EQ(screen()->tabBar()->usesScrollButtons(), c.tabs.size() > 2);
        // The page is asked for by its fixed position, 1 for treasuries, even where that tab is
        // the sole one and sits at index 0 of the bar.
        auto* tab = qobject_cast<TreasuriesExpensesTab*>(showTab(treasuries));
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->rights().view, c.rights.view);
        EXPECT_EQ(tab->rights().manage, c.rights.manage);
        EXPECT_EQ(tab->rights().closeDay, c.rights.closeDay);
        ASSERT_TRUE(shows(u"treasuryCards"_s));
        ASSERT_TRUE(shows(u"closingCards"_s)); // whatever the rights
        EXPECT_EQ(named<QWidget>(u"transferButton"_s) != nullptr, c.rights.manage);
        EXPECT_EQ(named<QWidget>(u"addTreasuryButton"_s) != nullptr, c.rights.manage);
        EXPECT_EQ(tab->findChildren<QPushButton*>(u"closeDayButton"_s).size(),
                  c.rights.closeDay ? 2 : 0);
        EXPECT_EQ(named<QWidget>(u"expensesView"_s) != nullptr, c.rights.view);
        if (c.rights.view) {
            ASSERT_TRUE(shows(u"expenseList"_s));
            auto* vouchers = tab->findChild<OfficeRowList*>(u"expenseList"_s);
            ASSERT_NE(vouchers, nullptr);
            qsizetype bins = 0;
            // Counts buttons over all rows: the sample vouchers give two in total with the manage
            // right and none with view alone.
            for (int row = 0; row < vouchers->rows()->rowCount(); ++row)
                bins += vouchers->rows()->record(row).buttons.size();
            EXPECT_EQ(bins, c.rights.manage ? 2 : 0);
        }
        // The expense dialog reads the chart only with the manage right.
        if (c.rights.manage)
            EXPECT_TRUE(waitUntil([&] { return count(get, path("/accounts")) > 0; }));
        else
            EXPECT_EQ(count(get, path("/accounts")), 0);
    }
}

TEST_F(AccountingScreenTest, TheRefreshReloadsEveryListThatIsShown) {
    openBooks();
    ASSERT_TRUE(shows(u"incomeStatement"_s));
    for (const QString& title : {treasuries, chart}) {
        ASSERT_NE(showTab(title), nullptr);
        ASSERT_TRUE(shows(title == chart ? u"chartList"_s : u"treasuryCards"_s));
    }
    // Back on the first tab, as a user who looked at everything.
    ASSERT_NE(showTab(overview), nullptr);
    const QStringList watched = {u"/summary"_s,     u"/reports/income-statement"_s,
                                 u"/accounts"_s,    u"/journals"_s,
                                 u"/treasuries"_s,  u"/expenses"_s,
                                 u"/day-closings"_s};
    // Each list must have been asked for once before the log is cleared, or a late first load
    // would pass for a reload.
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& tail : watched)
            if (count(get, path(tail.toUtf8().constData())) == 0)
                return false;
        return true;
    }));
    server().clearRequests();
    ASSERT_TRUE(click(named<QToolButton>(u"refreshButton"_s)));
    // Exactly one request per list: a list asked for twice never gets back to 1, so the wait fails
    // instead of passing late.
    ASSERT_TRUE(waitUntil([&] {
        for (const QString& tail : watched)
            if (count(get, path(tail.toUtf8().constData())) != 1)
                return false;
        return true;
    }));
    // The reports not shown were let go: nothing asks for them.
    EXPECT_EQ(count(get, path("/reports/trial-balance")), 0);
    EXPECT_EQ(count(get, path("/reports/balance-sheet")), 0);
}

} // namespace
} // namespace zuvo::test
