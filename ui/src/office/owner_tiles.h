#pragma once

#include "core/src/models/access.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

namespace zuvo {

// The owner's office tiles of the settings tab, chosen by the member's role alone: the
// courier's own deliveries for the delivery, technician and pharmacist roles; payroll, branches
// and the accounts of all branches for the owner.
class OwnerTiles : public QWidget {
    Q_OBJECT

public:
    enum class Tile { deliveries, payroll, branches, branchAccounts };
    // Opens a tile's screen above the shell.
    using Open = std::function<void(Tile tile)>;

    // The tiles of role, in their order.
    static QList<Tile> tilesFor(const StaffRole& role);

    OwnerTiles(const StaffRole& role, Open open, QWidget* parent = nullptr);

    bool isEmpty() const { return empty_; }

private:
    bool empty_ = true;
};

} // namespace zuvo
