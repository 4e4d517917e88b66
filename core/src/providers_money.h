#pragma once

#include "core/src/providers.h"
#include "core/src/repositories/facility_money_repository.h"
#include "kit/state/provider_container.h"

#include <memory>

namespace zuvo {

// The money repository, one per facility id, kept for the whole run.
extern const kit::ProviderFamily<std::shared_ptr<FacilityMoneyRepository>, qint64>
    facilityMoneyProvider;

} // namespace zuvo
