#pragma once

#include "core/src/models/order.h"
#include "ui/src/provider_orders/orders_context.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace kit {
class ProviderContainer;
}

namespace zuvo {

// The sheet that sends one result of the order to the patient's record: a title and up to five
// files. True when a result was sent (the order data are refreshed then); false when the sheet
// was closed otherwise.
QCoro::Task<bool> showResultUploadSheet(QWidget* context, kit::ProviderContainer& container,
                                        OrdersContext orders, Order order);

} // namespace zuvo
