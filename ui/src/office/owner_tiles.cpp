/*
 * Builds the list of office tiles. Each entry joins a name, a face, a role test that decides who
 * sees it, and a page builder that creates the screen only when it is called. The courier's tile
 * has its own role test, and the other three share the owner's.
 */
#include "ui/src/office/owner_tiles.h"

#include "ui/src/office/branches_screen.h"
#include "ui/src/office/deliveries_screen.h"
#include "ui/src/office/payroll_screen.h"

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The page of Screen for the facility.
template <class Screen> kit::PageBuilder screenOf(kit::ProviderContainer* c, qint64 facilityId) {
    // The builder keeps a raw container pointer and the facility id by value, so the container
    // must outlive the entries. Each call makes a new screen, and the page context comes from the
    // caller.
    return [c, facilityId](const kit::PageContext& page) -> QWidget* {
        return new Screen(*c, facilityId, page);
    };
}

} // namespace

QList<TileEntry> ownerEntries(kit::ProviderContainer& container, qint64 facilityId) {
    kit::ProviderContainer* c = &container;
    const auto owner = byRole(access::isOwner);
    return {
        {.name = u"deliveriesTile"_s,
         .face = {u"delivery_dining"_s, {}, u"توصيلاتي"_s, u"الطلبات المخصصة لك"_s},
         .shows = byRole(access::ownDeliveriesRole),
         .page = screenOf<DeliveriesScreen>(c, facilityId)},
        {.name = u"payrollTile"_s,
         .face = {u"badge"_s, {}, u"المرتبات"_s, u"مرتب كل موظف كل شهر"_s},
         .shows = owner,
         .page = screenOf<PayrollScreen>(c, facilityId)},
        {.name = u"branchesTile"_s,
         .face = {u"account_tree"_s, {}, u"الفروع"_s, u"فروعك وأرقامها، وإضافة فرع"_s},
         .shows = owner,
         .page = screenOf<BranchesScreen>(c, facilityId)},
        {.name = u"branchAccountsTile"_s,
         .face = {u"account_balance_wallet"_s,
                  {},
                  u"حسابات كل الفروع"_s,
                  u"الخزينة والمبيعات والطلبات لكل فرع وبالمجموع"_s},
         .shows = owner,
         .page = screenOf<BranchAccountsScreen>(c, facilityId)},
    };
}

} // namespace zuvo
