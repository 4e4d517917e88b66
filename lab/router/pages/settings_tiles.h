#pragma once

#include "ui/src/common/tile_group.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

namespace kit {
class ProviderContainer;
}

namespace zuvo::lab {

// The laboratory's own entries of the settings tab, in their order: attendance, accounting,
// staff, reports, the companies, the test catalogue and quality control, each only for those
// with the role or the right. The desk's shortcuts take the last three from here.
QList<TileEntry> labEntries(kit::ProviderContainer& container);

// The settings tab's groups in their order: the office's, the market's, the stock's and the
// money's entries, then each of the laboratory's own cards as a group of its own.
QList<QList<TileEntry>> settingsGroups(kit::ProviderContainer& container, qint64 facilityId,
                                       const Membership& member);

// The names of the tiles the tab shows member, in their order.
QStringList settingsTileNames(kit::ProviderContainer& container, qint64 facilityId,
                              const Membership& member);

} // namespace zuvo::lab
