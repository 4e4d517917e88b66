#pragma once

#include "core/src/models/facility_type.h"
#include "core/src/repositories/provider_order_repository.h"
#include "core/src/repositories/provider_repository.h"

#include <memory>

namespace zuvo {

// What every order screen works with: the facility type and the facility's repositories.
struct OrdersContext {
    FacilityType type = FacilityType::lab;
    std::shared_ptr<ProviderOrderRepository> orders;
    std::shared_ptr<ProviderRepository> provider;

    bool operator==(const OrdersContext&) const = default;
};

} // namespace zuvo
