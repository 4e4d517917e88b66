#include "core/src/repositories/delivery_repository.h"

namespace zuvo {

namespace {

// Holds the client until its request ends.
QCoro::Task<Deliveries> deliveriesFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                       QCoro::Task<Json> call) {
    const Json answer = co_await std::move(call);
    co_return Deliveries::fromJson(answer);
}

} // namespace

DeliveryRepository::DeliveryRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId)) {}

QString DeliveryRepository::couriersPath() const {
    return base_ + QStringLiteral("/couriers");
}

QCoro::Task<Deliveries> DeliveryRepository::myDeliveries() const {
    return deliveriesFrom(api_, api_->get(base_ + QStringLiteral("/my-deliveries")));
}

} // namespace zuvo
