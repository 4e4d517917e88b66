#pragma once

#include "ui/src/common/tile_group.h"

#include <QtCore/QList>

namespace kit {
class ProviderContainer;
}

namespace zuvo {

// The office's entries of the settings tab, in their order: the courier's own deliveries for the
// delivery, technician and pharmacist roles; payroll, branches and the accounts of all branches
// for the owner.
QList<TileEntry> ownerEntries(kit::ProviderContainer& container, qint64 facilityId);

} // namespace zuvo
