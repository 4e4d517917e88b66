#include "core/src/repositories/provider_repository.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

// Holds the client until its request ends.
QCoro::Task<ProviderProfile> profileFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                         QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    co_return ProviderProfile::fromJson(requireObject(answer, "data"));
}

} // namespace

ProviderRepository::ProviderRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId)) {}

QCoro::Task<ProviderDashboard> ProviderRepository::dashboard() const {
    const auto api = api_;
    const Json answer = co_await api->get(base_ + QStringLiteral("/dashboard"));
    co_return ProviderDashboard::fromJson(requireObject(answer, "data"));
}

QCoro::Task<ProviderProfile> ProviderRepository::profile() const {
    return profileFrom(api_, api_->get(base_));
}

QCoro::Task<ProviderProfile> ProviderRepository::update(Json changes) const {
    return profileFrom(api_, api_->patch(base_, std::move(changes)));
}

} // namespace zuvo
