/*
 * Builds the office repositories per facility id on the shared API client and loads the contracts
 * through them. For contracts, the lab office repository supplies the path, ApiReads fetches it
 * and contractsOf() turns the answer into a list.
 */
#include "core/src/providers_office.h"

#include "core/src/providers_screens.h"

namespace zuvo {

namespace {

// Holds the reader until its request ends.
QCoro::Task<QList<Contract>> contractsFrom(std::shared_ptr<ApiReads> reads, QString path) {
    QCoro::Task<Json> loading = reads->get(std::move(path));
    const Json answer = co_await std::move(loading);
    // An exception from the request or from contractsOf() leaves through the task, so the load
    // fails instead of giving an empty list.
    co_return contractsOf(answer);
}

} // namespace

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

const kit::AsyncProviderFamily<QList<Contract>, qint64> contractsProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        // The repository serves just to build the path, so it is read, while the reader that makes
        // the request is watched.
        const QString path = ref.read(labOfficeProvider(facilityId))->companiesPath();
        return contractsFrom(ref.watch(apiReadsProvider), path);
    }};

} // namespace zuvo
