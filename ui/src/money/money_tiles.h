#pragma once

#include "kit/async/action_scope.h"
#include "kit/state/provider_container.h"

#ifndef Q_MOC_RUN
#include "kit/state/subscription.h"
#include "ui/src/common/tile_group.h"
#endif

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

namespace zuvo {

class TileCard;

namespace money_tiles {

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

// The money entries of the settings tab, in their order: the incoming payments for the desk's
// roles and the pharmacist; the payment methods and deposit, the price list and the map position
// for the owner and managers, whose inbox also offers the refund.
QList<TileEntry> moneyEntries(kit::ProviderContainer& container, qint64 facilityId,
                              const Membership& member);

} // namespace zuvo
