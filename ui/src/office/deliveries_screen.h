#pragma once

#include "ui/src/common/office_rows.h"
#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/deliveries.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#endif

#include <QtCore/QList>
#include <QtCore/QPointer>

class QLabel;

namespace zuvo {

namespace deliveries_screen {

// GET /provider/{facility id}/my-deliveries, dropped when no screen watches it.
extern const kit::AsyncProviderFamily<Deliveries, qint64> deliveriesProvider;

// The cash proposed for an order: what is left of its total after what was paid, two decimals,
// negative when overpaid.
QString proposedCash(const Order& order);

// The ids of a delivery row's buttons.
inline const QString kPhoneButton = QStringLiteral("phone");
inline const QString kDeliveredButton = QStringLiteral("delivered");

// The painted row of an order: "code · name", the address, the time it is due and the money,
// then where it stands ("سُلِّم", or "ما زال قيد التجهيز" in muted) or the button "سلّمت الطلب";
// the contact phone, when there is one, is a button of its own.
OfficeRow deliveryRow(const Order& order, const QColor& muted);

} // namespace deliveries_screen

// "توصيلاتي" ("deliveriesScreen"): the member's deliveries, the cash held today, and the record
// of a delivered order with the cash taken for it. The orders are a painted list, so that
// thousands cost what the rows in view cost; a reload repaints only the rows that changed.
class DeliveriesScreen : public ScreenPage {
    Q_OBJECT

public:
    DeliveriesScreen(kit::ProviderContainer& container, qint64 facilityId,
                     const kit::PageContext& page, QWidget* parent = nullptr);

    // The painted list of the orders ("deliveriesList"), while the deliveries are shown.
    OfficeRowList* list() const { return list_; }

private:
    QWidget* buildPage(const Deliveries& deliveries);
    // Puts deliveries into the page on screen.
    void show(const Deliveries& deliveries);
    void pressed(qint64 orderId, const QString& buttonId);
    // Ends when the dialog and its request have ended.
    static QCoro::Task<> delivered(QPointer<DeliveriesScreen> self, Order order);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    QList<Order> orders_; // those shown, for the rows' buttons
    QPointer<QLabel> cash_;
    QPointer<QLabel> none_;
    QPointer<OfficeRowList> list_;
};

} // namespace zuvo
