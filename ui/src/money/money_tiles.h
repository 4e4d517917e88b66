#pragma once

#include "kit/async/action_scope.h"
#include "kit/router/route_table.h"
#include "kit/state/provider_container.h"

#ifndef Q_MOC_RUN
#include "core/src/models/access.h"
#include "kit/state/subscription.h"
#endif

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <functional>

namespace zuvo {

class TileCard;

namespace money_tiles {

// Which tiles a role sees: the incoming payments for the desk's roles and the pharmacist, the
// rest for the owner and managers only.
struct Visible {
    bool payments = false;
    bool accounts = false; // the payment methods, the price list and the map position
    bool refund = false;   // the inbox offers the refund
    bool operator==(const Visible&) const = default;
};
Visible visibleFor(StaffRole role);

// "موقع المكان على الخريطة": green once the facility's record holds a position, amber otherwise
// (also while the record loads or failed to). A tap stores where the device is now; the tile is
// busy until that request ends.
class LocationTile : public QWidget {
    Q_OBJECT

public:
    LocationTile(kit::ProviderContainer& container, qint64 facilityId, QWidget* parent = nullptr);

    TileCard* card() const { return card_; }
    bool stored() const { return stored_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showStored(bool stored);
    void tap();
    void followScope();
    static QCoro::Task<> store(QPointer<LocationTile> self,
                               QPointer<kit::ProviderContainer> container, qint64 facilityId);
    QString key() const;

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    TileCard* card_ = nullptr;
    bool stored_ = false;
    bool busy_ = false;
    QPointer<kit::ActionScope> followed_;
    kit::Subscription profile_;
};

} // namespace money_tiles

// The money tiles of the settings tab for the member's role: incoming payments, payment methods
// and deposit, price list and the map position. push puts a page above the shell.
class MoneyTiles : public QWidget {
    Q_OBJECT

public:
    using Push = std::function<void(kit::PageBuilder)>;

    // nullptr when the role sees no tile, so the group takes no space.
    static MoneyTiles* make(kit::ProviderContainer& container, qint64 facilityId, StaffRole role,
                            Push push, QWidget* parent = nullptr);

private:
    MoneyTiles(kit::ProviderContainer& container, qint64 facilityId, money_tiles::Visible visible,
               Push push, QWidget* parent);
};

} // namespace zuvo
