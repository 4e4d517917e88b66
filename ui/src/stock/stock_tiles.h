#pragma once

#include "ui/src/common/tile_group.h"

#include <QtCore/QList>

namespace kit {
class ProviderContainer;
}

namespace zuvo {

// The stock area's entries of the settings tab: the stock of supplies for every member (editors
// change it, the managers set the expiry alert), and the sales leads for those who follow them.
QList<TileEntry> stockEntries(kit::ProviderContainer& container, qint64 facilityId,
                              const Membership& member);

} // namespace zuvo
