#include "lab/router/pages/settings_tiles.h"

#include "core/src/theme/colors.h"

#include <QtCore/QHash>

namespace zuvo::lab {

QList<SettingsTile> settingsTiles(const std::optional<Membership>& m) {
    QList<SettingsTile> tiles = {
        {SettingsTileId::ownerTiles, {}, {}, {}, {}, {}},
        {SettingsTileId::marketTiles, {}, {}, {}, {}, {}},
        {SettingsTileId::inventoryCrmTiles, {}, {}, {}, {}, {}},
        {SettingsTileId::moneyTiles, {}, {}, {}, {}, {}},
        {SettingsTileId::attendance, QStringLiteral(u"الحضور والانصراف والبصمة"),
         QStringLiteral(u"تسجيل الحضور والانصراف وسجل أجهزة البصمة والورديات"),
         QStringLiteral("fingerprint"), Colors::accent, QStringLiteral("/attendance")},
    };
    if (m && access::canAny(*m, {Permission::accountingView, Permission::accountingManage,
                                 Permission::accountingCloseDay}))
        tiles.append({SettingsTileId::accounting, QStringLiteral(u"الحسابات والمالية"),
                      QStringLiteral(u"شجرة الحسابات، الخزنات، المصروفات والميزانية"),
                      QStringLiteral("account_balance"), Colors::seed,
                      QStringLiteral("/accounting")});
    if (m && access::isOwner(*m))
        tiles.append({SettingsTileId::staff,
                      QStringLiteral(u"الموظفون والصلاحيات"),
                      QStringLiteral(u"إنشاء حسابات الموظفين وتحديد صلاحياتهم والبصمة"),
                      QStringLiteral("people"),
                      {},
                      QStringLiteral("/staff")});
    if (m && access::can(*m, Permission::reportsView))
        tiles.append({SettingsTileId::reports,
                      QStringLiteral(u"التقارير"),
                      QStringLiteral(u"الإيراد والمبيعات والأداء"),
                      QStringLiteral("bar_chart"),
                      {},
                      QStringLiteral("/reports")});
    if (m && access::ownerOrManager(*m))
        tiles.append({SettingsTileId::companies,
                      QStringLiteral(u"الشركات والتحويلات"),
                      QStringLiteral(u"أسعار الشركات والمستحقات عليها، ومن يقوم بالتحويل"),
                      QStringLiteral("business"),
                      {},
                      {}});
    if (m && access::resultsRole(m->role)) {
        tiles.append({SettingsTileId::labTests,
                      QStringLiteral(u"كتالوج التحاليل"),
                      QStringLiteral(u"التحاليل ونطاقاتها الطبيعية والحرجة"),
                      QStringLiteral("science"),
                      {},
                      QStringLiteral("/lab-tests")});
        tiles.append({SettingsTileId::labQc,
                      QStringLiteral(u"ضبط الجودة"),
                      QStringLiteral(u"تشغيل المواد الضابطة ومتابعة السيطرة"),
                      QStringLiteral("checklist"),
                      {},
                      QStringLiteral("/lab-qc")});
    }
    return tiles;
}

SettingsCard::SettingsCard(const SettingsTile& tile, std::function<void()> action, QWidget* parent)
    : TileCard({tile.icon, tile.iconColor, tile.title, tile.subtitle}, std::move(action), parent) {
    static const QHash<SettingsTileId, QString> names = {
        {SettingsTileId::attendance, QStringLiteral("attendanceTile")},
        {SettingsTileId::accounting, QStringLiteral("accountingTile")},
        {SettingsTileId::staff, QStringLiteral("staffTile")},
        {SettingsTileId::reports, QStringLiteral("reportsTile")},
        {SettingsTileId::companies, QStringLiteral("companiesTile")},
        {SettingsTileId::labTests, QStringLiteral("labTestsTile")},
        {SettingsTileId::labQc, QStringLiteral("labQcTile")},
    };
    setObjectName(names.value(tile.id));
}

} // namespace zuvo::lab
