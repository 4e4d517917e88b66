#pragma once

#include "core/src/models/facility_type.h"
#include "core/src/repositories/provider_order_repository.h"
#include "core/src/repositories/provider_repository.h"
#include "kit/state/provider_container.h"

#include <memory>

namespace zuvo::lab {

// What every order screen works with: the facility type and the facility's repositories.
struct OrdersContext {
    FacilityType type = FacilityType::lab;
    std::shared_ptr<ProviderOrderRepository> orders;
    std::shared_ptr<ProviderRepository> provider;

    bool operator==(const OrdersContext&) const = default;
};

// The selected facility's id, 0 when none is selected. Changes only when that id changes.
extern const kit::Provider<qint64> labIdProvider;
// The context of the selected facility; the same repositories while the facility stays.
extern const kit::Provider<OrdersContext> ordersContextProvider;

} // namespace zuvo::lab
