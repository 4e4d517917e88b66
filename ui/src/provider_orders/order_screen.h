#pragma once

#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/order.h"
#include "core/src/providers_orders.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/office/courier_tile.h"
#include "ui/src/provider_orders/order_actions.h"
#include "ui/src/provider_orders/order_wording.h"
#include "ui/src/provider_orders/orders_context.h"
#endif

#include <QtCore/QPointer>

#include <functional>
#include <optional>

namespace kit {
class Router;
}

namespace zuvo {

// The page of one order ("providerOrderScreen"): a column of cards read from the order that
// providerOrderProvider loads, and the bar of its next step at the bottom while an order value
// is there (also through a reload, and a failed one). The refresh button reloads this one order.
class ProviderOrderScreen : public ScreenPage {
    Q_OBJECT

public:
    // A card placed after the request card (the desk's panel of the order); nullptr shows none.
    using ExtraCard = std::function<QWidget*(const Order&)>;
    // Opens the detailed results of the order with this id.
    using ResultsTool = std::function<void(qint64 orderId)>;

    // resultsTool empty: the results section has no detailed-results card.
    ProviderOrderScreen(kit::ProviderContainer& container, ExtraCard extraCard,
                        OrdersContext orders, qint64 orderId, ResultsTool resultsTool,
                        const kit::PageContext& page, QWidget* parent = nullptr);

    // Accepted, preparing, dispatched and completed orders carry results.
    static bool _canUploadResult(const Order& order);

    OrderKey key() const { return key_; }

private:
    QWidget* buildColumn(const Order& order);
    void showBar(const kit::AsyncValue<Order>& value);

    void _price(const Order& order);
    void _reject(const Order& order);
    // Ends when the whole step, confirmation included, has ended.
    QCoro::Task<> _advance(const Order& order);
    void _cancel(const Order& order);
    void _upload(const Order& order);
    void copyPhone(const QString& phone);

    kit::ProviderContainer& container_;
    ExtraCard extraCard_;
    OrdersContext orders_;
    OrderKey key_;
    ResultsTool resultsTool_;
    QPointer<kit::Router> router_;
    OrderWording wording_;
    AsyncView<Order>* view_;
    // What the bar on screen was built for.
    std::optional<Order> barOrder_;
    order_screen::BarContent barContent_;
    kit::Subscription barSubscription_;
};

} // namespace zuvo
