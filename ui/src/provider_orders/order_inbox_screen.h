#pragma once

#include "core/src/models/order.h"
#include "core/src/models/order_group.h"
#include "kit/state/async_value.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/tabbed_screen.h"
#include "ui/src/provider_orders/orders_context.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

namespace zuvo {

namespace orders_screen {

// One tab of the inbox: the group's orders as tiles, the group's empty text, or the failure
// with a retry of this list alone.
class OrdersList : public QWidget {
    Q_OBJECT

public:
    OrdersList(kit::ProviderContainer& container, const OrdersContext& context, OrderGroup group,
               kit::Router* router, QWidget* parent = nullptr);

    ~OrdersList() override;

    OrderGroup group() const { return group_; }
    static QString emptyText(OrderGroup group);

private:
    OrderGroup group_;
    AsyncView<QList<Order>>* view_;
};

} // namespace orders_screen

// The order inbox: the facility's orders in four tabs (new, awaiting the patient, in hand,
// past), the new ones counted in their tab's label. The refresh button reloads every order list.
class ProviderOrdersScreen : public TabbedScreen {
    Q_OBJECT

public:
    ProviderOrdersScreen(kit::ProviderContainer& container, OrdersContext context,
                         const kit::PageContext& page, QWidget* parent = nullptr);

    // The fresh tab's label for count new orders.
    static QString freshLabel(qsizetype count);

    // The list of a tab; a tab's list is made when the tab is first shown.
    orders_screen::OrdersList* list(OrderGroup group) const;

private:
    void countFresh(const kit::AsyncValue<QList<Order>>& value);

    QPointer<kit::ProviderContainer> container_;
    OrdersContext context_;
    kit::Router* router_;
    kit::Subscription fresh_;
};

} // namespace zuvo
