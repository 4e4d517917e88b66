/*
 * Decides which tiles the settings offer and in what order. settingsGroups puts the shared owner,
 * market, stock and money groups first and the laboratory's own entries after them;
 * settingsTileNames walks the same groups, so names and tiles follow one order. An entry can carry
 * a test on the membership, and leads either to a router location or to a page built on demand.
 */
#include "lab/router/pages/settings_tiles.h"

#include "core/src/theme/colors.h"
#include "lab/features/companies/lab_companies_screen.h"
#include "ui/src/market/market_tiles.h"
#include "ui/src/money/contracts_screen.h"
#include "ui/src/money/money_tiles.h"
#include "ui/src/office/owner_tiles.h"
#include "ui/src/stock/stock_tiles.h"

namespace zuvo::lab {

using namespace Qt::Literals::StringLiterals;

QList<TileEntry> labEntries(kit::ProviderContainer& container) {
    kit::ProviderContainer* c = &container;
    return {
        {.name = u"attendanceTile"_s,
         .face = {u"fingerprint"_s, Colors::accent, u"الحضور والانصراف والبصمة"_s,
                  u"تسجيل الحضور والانصراف وسجل أجهزة البصمة والورديات"_s},
         .location = u"/attendance"_s},
        {.name = u"accountingTile"_s,
         .face = {u"account_balance"_s, Colors::seed, u"الحسابات والمالية"_s,
                  u"شجرة الحسابات، الخزنات، المصروفات والميزانية"_s},
         .shows =
             [](const Membership& m) {
                 // One of these permissions is enough: a member who may only close the day still
                 // gets the tile.
                 return access::canAny(m, {Permission::accountingView, Permission::accountingManage,
                                           Permission::accountingCloseDay});
             },
         .location = u"/accounting"_s},
        {.name = u"staffTile"_s,
         .face = {u"people"_s,
                  {},
                  u"الموظفون والصلاحيات"_s,
                  u"إنشاء حسابات الموظفين وتحديد صلاحياتهم والبصمة"_s},
         .shows = [](const Membership& m) { return access::isOwner(m); },
         .location = u"/staff"_s},
        {.name = u"reportsTile"_s,
         .face = {u"bar_chart"_s, {}, u"التقارير"_s, u"الإيراد والمبيعات والأداء"_s},
         .shows = [](const Membership& m) { return access::can(m, Permission::reportsView); },
         .location = u"/reports"_s},
        // The companies have no path of their own: their page is pushed.
        {.name = u"companiesTile"_s,
         .face = {u"business"_s,
                  {},
                  u"الشركات والتحويلات"_s,
                  u"أسعار الشركات والمستحقات عليها، ومن يقوم بالتحويل"_s},
         .shows = byRole(access::ownerOrManager),
         .page = [c](const kit::PageContext& page) -> QWidget* {
             // Runs when the page is opened, long after labEntries has returned, so it captures
             // the container's address by value; the container must outlive the entries.
             return new LabCompaniesScreen(*c, page);
         },
         .chip = {u"companiesShortcut"_s, u"الشركات والمحوّلين"_s, u"business"_s}},
        {.name = u"labTestsTile"_s,
         .face = {u"science"_s, {}, u"كتالوج التحاليل"_s, u"التحاليل ونطاقاتها الطبيعية والحرجة"_s},
         .shows = byRole(access::resultsRole),
         .location = u"/lab-tests"_s,
         .chip = {u"catalogShortcut"_s, u"كتالوج التحاليل"_s, u"science"_s}},
        {.name = u"labQcTile"_s,
         .face = {u"checklist"_s, {}, u"ضبط الجودة"_s, u"تشغيل المواد الضابطة ومتابعة السيطرة"_s},
         .shows = byRole(access::resultsRole),
         .location = u"/lab-qc"_s,
         .chip = {u"qcShortcut"_s, u"ضبط الجودة"_s, u"verified"_s}},
    };
}

QList<QList<TileEntry>> settingsGroups(kit::ProviderContainer& container, qint64 facilityId,
                                       const Membership& member) {
    kit::ProviderContainer* c = &container;
    // The facility id is copied into the builder, so the contracts page belongs to the facility
    // these groups were made for. After a change of facility the groups have to be made again.
    kit::PageBuilder contracts = [c, facilityId](const kit::PageContext& page) -> QWidget* {
        return new ContractsScreen(*c, facilityId, page);
    };
    QList<QList<TileEntry>> groups = {
        ownerEntries(container, facilityId),
        marketEntries(container, facilityId, member, std::move(contracts)),
        stockEntries(container, facilityId, member),
        moneyEntries(container, facilityId, member),
    };
    // Wrapping each card in its own list makes it a group of one: the four shared groups and the
    // seven laboratory entries give eleven groups.
    for (const TileEntry& card : labEntries(container))
        groups.append({card});
    return groups;
}

QStringList settingsTileNames(kit::ProviderContainer& container, qint64 facilityId,
                              const Membership& member) {
    QStringList names;
    // The groups are built afresh on each call, but only their names are read and no page is
    // opened. Group borders are lost in the flat list, so moving a tile between neighbouring
    // groups without changing the sequence gives the same result.
    for (const QList<TileEntry>& group : settingsGroups(container, facilityId, member))
        names += entryNames(group, member);
    return names;
}

} // namespace zuvo::lab
