/*
 * Fills the dashboard counters from one JSON object, without failing on a counter that does not
 * read.
 */
#include "core/src/models/provider_dashboard.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

ProviderDashboard ProviderDashboard::fromJson(const Json& obj) {
    ProviderDashboard d;
    // The appointment counters stay empty when they do not read, while the order and money figures
    // below fall back to 0.
    d.appointmentsToday = lenientInt(obj, "appointments_today");
    d.appointmentsPending = lenientInt(obj, "appointments_pending");
    d.ordersPending = lenientInt(obj, "orders_pending").value_or(0);
    d.ordersInProgress = lenientInt(obj, "orders_in_progress").value_or(0);
    d.ordersCompletedToday = lenientInt(obj, "orders_completed_today").value_or(0);
    d.revenueToday = lenientDouble(obj, "revenue_today").value_or(0);
    d.commissionUnsettled = lenientDouble(obj, "commission_unsettled").value_or(0);
    return d;
}

} // namespace zuvo
