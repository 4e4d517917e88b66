#include "core/src/providers_office.h"

namespace zuvo {

const kit::ProviderFamily<std::shared_ptr<LabOfficeRepository>, qint64> labOfficeProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<LabOfficeRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::ProviderFamily<std::shared_ptr<FacilityOfficeRepository>, qint64> facilityOfficeProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<FacilityOfficeRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::ProviderFamily<std::shared_ptr<AttendanceRepository>, qint64>
    attendanceRepositoryProvider{[](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<AttendanceRepository>(ref.watch(apiClientProvider), facilityId);
    }};

} // namespace zuvo
