/*
 * Holds the dashboard figures as a plain value that fromJson() builds and the defaulted operator==
 * compares member by member.
 */
#pragma once

#include "core/src/json/json.h"

#include <optional>

namespace zuvo {

// The facility's counters for today.
struct ProviderDashboard {
    // Empty means that no count was read, which is different from 0 appointments.
    std::optional<qint64> appointmentsToday;
    std::optional<qint64> appointmentsPending;
    qint64 ordersPending = 0;
    qint64 ordersInProgress = 0;
    qint64 ordersCompletedToday = 0;
    double revenueToday = 0;
    double commissionUnsettled = 0;

    static ProviderDashboard fromJson(const Json& obj);

    bool operator==(const ProviderDashboard&) const = default;
};

} // namespace zuvo
