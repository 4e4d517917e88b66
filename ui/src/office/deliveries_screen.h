#pragma once

#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/deliveries.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#endif

#include <QtCore/QList>
#include <QtCore/QPointer>

namespace zuvo {

namespace deliveries_screen {

// GET /provider/{facility id}/my-deliveries, dropped when no screen watches it.
extern const kit::AsyncProviderFamily<Deliveries, qint64> deliveriesProvider;

// The cash proposed for an order: what is left of its total after what was paid, two decimals,
// negative when overpaid.
QString proposedCash(const Order& order);

} // namespace deliveries_screen

// "توصيلاتي" ("deliveriesScreen"): the member's deliveries, the cash held today, and the record
// of a delivered order with the cash taken for it.
class DeliveriesScreen : public ScreenPage {
    Q_OBJECT

public:
    DeliveriesScreen(kit::ProviderContainer& container, qint64 facilityId,
                     const kit::PageContext& page, QWidget* parent = nullptr);

private:
    QWidget* buildList(const Deliveries& deliveries);
    QWidget* orderCard(const Order& order, QWidget* parent);
    // Ends when the dialog and its request have ended, so the button stays busy until then.
    static QCoro::Task<> _delivered(QPointer<DeliveriesScreen> self, Order order);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
};

} // namespace zuvo
