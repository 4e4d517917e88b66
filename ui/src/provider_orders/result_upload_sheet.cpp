#include "ui/src/provider_orders/result_upload_sheet.h"

namespace zuvo {

// Placeholder until the sheet lands.
QCoro::Task<bool> showResultUploadSheet(QWidget*, kit::ProviderContainer&, OrdersContext, Order) {
    co_return false;
}

} // namespace zuvo
