/*
 * Builds the tabbed page of a facility's books. The membership is turned into rights once, in the
 * constructor, and the tabs that need them get copies. A tab that can change the books gets a
 * callback to refresh(), which invalidates the providers for this facility, so a change made in
 * one tab also reaches the others.
 */
#include "ui/src/accounting/accounting_screen.h"

#include "core/src/models/access.h"
#include "ui/src/accounting/accounting_providers.h"
#include "ui/src/accounting/accounts_tab.h"
#include "ui/src/accounting/overview_tab.h"
#include "ui/src/accounting/treasuries_tab.h"
#include "ui/src/common/form_kit.h"

#include <QtWidgets/QToolButton>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

AccountingScreen::Rights AccountingScreen::Rights::of(const std::optional<Membership>& m) {
    // No membership gives the struct's defaults, which are all true.
    if (!m)
        return {};
    using P = Permission;
    // In the order of the fields: view, manage, closeDay. The manage permission grants the other
    // two as well: a member with only accountingManage gets true for all three, one with only
    // accountingView gets true, false, false.
    return {access::canAny(*m, {P::accountingView, P::accountingManage}),
            access::can(*m, P::accountingManage),
            access::canAny(*m, {P::accountingCloseDay, P::accountingManage})};
}

AccountingScreen::AccountingScreen(kit::ProviderContainer& container, qint64 facilityId,
                                   std::optional<Membership> membership,
                                   const kit::PageContext& page, QWidget* parent)
    : TabbedScreen(u"الحسابات والمالية"_s, page, Leading::BackOrHome, u"accountingTabs"_s, parent),
      container_(container), facilityId_(facilityId), rights_(Rights::of(membership)) {
    setObjectName(u"accountingScreen"_s);
    addRefresh([this] {
        refresh();
        return readyTask();
    });
    // Three tabs scroll sideways on a narrow window; one tab stays fixed.
    tabBar()->setUsesScrollButtons(rights_.view);
    const auto changed = [this] { refresh(); };
    const Rights rights = rights_;
    setTabs({
        {u"الملخص والتقارير"_s, [rights] { return rights.view; },
         [this] { return new OverviewReportsTab(container_, facilityId_); }},
        {u"الخزنات والمصروفات"_s,
         {},
         [this, changed, rights] {
             return new TreasuriesExpensesTab(
                 container_, facilityId_, {rights.view, rights.manage, rights.closeDay}, changed);
         }},
        {u"الشجرة والقيود"_s, [rights] { return rights.view; },
         [this, changed, rights] {
             return new AccountsJournalsTab(container_, facilityId_, rights.manage, changed);
         }},
    });
}

void AccountingScreen::refresh() {
    accounting_screen::refreshAll(container_, facilityId_);
}

} // namespace zuvo
