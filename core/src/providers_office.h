#pragma once

#include "core/src/models/contract.h"
#include "core/src/providers.h"
#include "core/src/repositories/attendance_repository.h"
#include "core/src/repositories/facility_office_repository.h"
#include "core/src/repositories/lab_office_repository.h"
#include "kit/state/provider_container.h"

#include <memory>

namespace zuvo {

// The office repositories, one per facility id, kept for the whole run.
extern const kit::ProviderFamily<std::shared_ptr<LabOfficeRepository>, qint64> labOfficeProvider;
extern const kit::ProviderFamily<std::shared_ptr<FacilityOfficeRepository>, qint64>
    facilityOfficeProvider;
extern const kit::ProviderFamily<std::shared_ptr<AttendanceRepository>, qint64>
    attendanceRepositoryProvider;

// The laboratory's contracts, dropped when no screen watches them. An answer without a data
// list fails the load.
extern const kit::AsyncProviderFamily<QList<Contract>, qint64> contractsProvider;

} // namespace zuvo
