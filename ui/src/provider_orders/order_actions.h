#pragma once

#include "core/src/models/order.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/provider_orders/order_wording.h"
#include "ui/src/provider_orders/orders_context.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <functional>

class QPushButton;
class QWidget;

namespace kit {
class ProviderContainer;
}

// What the laboratory can do to one order from the order screen, and the notes that say why it
// can do nothing more. The server owns the status: the client asks to reject, advance or cancel
// and then reloads the order data through refreshProviderOrders.
namespace zuvo::order_screen {

// What the bottom bar offers for an order at a moment (first rule that fits): the expiry note of
// a pending order past its reply deadline, price and reject for a pending one, the waiting note
// of a quoted one, the next step where the wording has one, else nothing.
struct BarContent {
    enum class Kind { none, expired, pending, quoted, next };
    Kind kind = Kind::none;
    QString nextLabel; // Kind::next only

    static BarContent of(const Order& order, const OrderWording& wording, const QDateTime& now);

    bool operator==(const BarContent&) const = default;
};

struct ActionHandlers {
    std::function<void()> price;
    std::function<void()> reject;
    BusyButton::Action advance; // the button stays busy until it ends
};

// The bottom bar "orderActions" for content; nullptr when it offers nothing (no bar, no space).
// Buttons: "priceButton", "rejectButton", "advanceButton"; notes: "barNote".
QWidget* actionsBar(const BarContent& content, const OrderWording& wording,
                    const ActionHandlers& handlers, QWidget* parent = nullptr);

// Rejects the order with a required reason (asked first; leaving the dialog does nothing), shows
// the outcome on context while it exists, and then refreshes the order data either way.
QCoro::Task<> rejectOrder(QWidget* context, kit::ProviderContainer& container, OrdersContext orders,
                          Order order);

// Moves the order to its next status. A dispatched order is completed only once confirmed, and
// forced when it has no results. A failure shows on context while it exists; the order data are
// refreshed unless the confirmation was declined.
QCoro::Task<> advanceOrder(QWidget* context, kit::ProviderContainer& container,
                           OrdersContext orders, Order order);

// The title of the cancel dialog: it names the refund of what was paid at the counter.
QString cancelTitle(const Order& order);

// Cancels the order with a required reason, sent exactly as typed, to the facility's cancel path
// (facility id from orders.provider). Refreshes the order data only when the request succeeded;
// a failure shows on context while it exists.
QCoro::Task<> cancelOrder(QWidget* context, kit::ProviderContainer& container, OrdersContext orders,
                          Order order);

// The red text button "إلغاء الطلب" ("cancelOrderButton").
QPushButton* cancelButton(std::function<void()> cancel, QWidget* parent = nullptr);

// Why a rejected, expired or cancelled order is closed.
QString closedNoteText(const Order& order);
// The red-tinted card "closedNote" with closedNoteText.
QWidget* closedNote(const Order& order, QWidget* parent = nullptr);

// The outlined upload button of the results card ("uploadResultButton"): "رفع نتيجة", or
// "رفع نتيجة أخرى" once the order has results.
QPushButton* uploadResultButton(const Order& order, std::function<void()> upload,
                                QWidget* parent = nullptr);

} // namespace zuvo::order_screen
