/*
 * Builds the settings entries of the stock area, each with a tile and a function that makes its
 * page when called. The member's rights are worked out once, up front, and go into those functions
 * as plain flags.
 */
#include "ui/src/stock/stock_tiles.h"

#include "ui/src/stock/crm_screen.h"
#include "ui/src/stock/supplies_screen.h"

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

QList<TileEntry> stockEntries(kit::ProviderContainer& container, qint64 facilityId,
                              const Membership& member) {
    // The page functions run after this call has returned, so they copy a pointer to the
    // container, which must outlive the entries. A later change of role needs new entries.
    kit::ProviderContainer* c = &container;
    const bool canEdit = access::suppliesEditor(member.role);
    const bool canSetAlert = access::ownerOrManager(member);
    const bool canDelete = access::deletesLeads(member.role);
    return {
        {.name = u"suppliesTile"_s,
         .face = {u"inventory_2"_s,
                  {},
                  u"مخزون المستلزمات"_s,
                  u"الأرصدة والتشغيلات وتواريخ الانتهاء والنواقص"_s},
         .page = [c, facilityId, canEdit, canSetAlert](const kit::PageContext& page) -> QWidget* {
             return new SuppliesScreen(*c, facilityId, canEdit, canSetAlert, page);
         }},
        {.name = u"leadsTile"_s,
         .face = {u"campaign"_s,
                  {},
                  u"عملاء الإعلانات"_s,
                  u"سجّل المتصلين من كل منصة وتابعهم حتى الحجز"_s},
         .shows = byRole(access::leadsRole),
         .page = [c, facilityId, canDelete](const kit::PageContext& page) -> QWidget* {
             return new CrmScreen(*c, facilityId, canDelete, page);
         }},
    };
}

} // namespace zuvo
