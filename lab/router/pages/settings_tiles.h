#pragma once

#include "core/src/models/membership.h"

#include "ui/src/common/tile_card.h"
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>
#include <optional>

namespace zuvo::lab {

enum class SettingsTileId {
    ownerTiles, // the office components, which choose their cards by the role themselves
    marketTiles,
    inventoryCrmTiles,
    moneyTiles,
    attendance, // the cards of the settings tab
    accounting,
    staff,
    reports,
    companies,
    labTests,
    labQc,
};

// One tile of the settings tab. The four components carry only their id.
struct SettingsTile {
    SettingsTileId id = SettingsTileId::ownerTiles;
    QString title;
    QString subtitle;
    QString icon;     // Material icon name
    QColor iconColor; // invalid: the theme's icon colour
    QString location; // pushed when tapped; empty for the components and the companies page

    bool isCard() const { return !title.isEmpty(); }
    bool operator==(const SettingsTile&) const = default;
};

// The settings tiles for the selected membership, in their order. A test on an absent
// membership fails, so without one only the components and the attendance card remain.
QList<SettingsTile> settingsTiles(const std::optional<Membership>& membership);

// The card of one tile of the settings tab, named for tests by its id.
class SettingsCard : public TileCard {
    Q_OBJECT

public:
    SettingsCard(const SettingsTile& tile, std::function<void()> action, QWidget* parent = nullptr);
};

} // namespace zuvo::lab
