#pragma once

#include "core/src/models/order.h"
#include "ui/src/provider_orders/order_wording.h"

#include <QtCore/QString>

#include <functional>

class QWidget;

namespace kit {
class ProviderContainer;
}

namespace zuvo::order_screen {

// The cards of one order as the order page shows them; other pages that show an order (today's
// summary, the desk) build theirs from these. Each is made from the order alone and changes
// nothing itself.

// Accepted, preparing or dispatched: the laboratory has the order in hand.
bool inHand(const Order& order);
// At least one item carries a price: the order has a quote to show.
bool anyPriced(const Order& order);

// "طلب " and the code with the status pill, the creation time and the deadlines.
QWidget* header(const Order& order, QWidget* parent);
// The patient with the summary and, when given, the phone with its copy button.
QWidget* patientCard(const Order& order, std::function<void(QString)> copy, QWidget* parent);
// The heading of the electronic request by the order's kind.
QString prescriptionTitle(const Order& order);
// The request's photos, the lines still asked for, the notes; nullptr when there is nothing.
QWidget* requestCard(kit::ProviderContainer& container, const Order& order,
                     const OrderWording& wording, QWidget* parent);
QWidget* prepaymentCard(const Order& order, QWidget* parent);
// The priced lines, the fee and the total.
QWidget* quoteCard(const Order& order, const OrderWording& wording, QWidget* parent);
// The contract with its decision and the insurance cards under it.
QWidget* contractSection(kit::ProviderContainer& container, const Order& order, QWidget* parent);
// How the sample is taken: fulfilment, appointment, address and payment.
QWidget* deliveryCard(const Order& order, const OrderWording& wording, QWidget* parent);
// The results with their files and the upload button, which calls upload.
QWidget* resultsCard(kit::ProviderContainer& container, const Order& order,
                     std::function<void()> upload, QWidget* parent);
// The card that opens the detailed results.
QWidget* resultsToolCard(const OrderWording& wording, std::function<void()> open, QWidget* parent);

} // namespace zuvo::order_screen
