#pragma once

#include "kit/state/provider_container.h"
#include "ui/src/provider_orders/orders_context.h"

namespace zuvo::lab {

// The selected facility's id, 0 when none is selected. Changes only when that id changes.
extern const kit::Provider<qint64> labIdProvider;
// The context of the selected facility; the same repositories while the facility stays.
extern const kit::Provider<OrdersContext> ordersContextProvider;

} // namespace zuvo::lab
