#include "core/src/repositories/delivery_repository.h"

namespace zuvo {

namespace {

// Holds the client until its request ends.
QCoro::Task<Deliveries> deliveriesFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                       QCoro::Task<Deliveries> call) {
    co_return co_await std::move(call);
}

} // namespace

DeliveryRepository::DeliveryRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(QStringLiteral("/provider/") + QString::number(facilityId)) {}

QString DeliveryRepository::couriersPath() const {
    return base_ + QStringLiteral("/couriers");
}

QCoro::Task<Deliveries> DeliveryRepository::myDeliveries() const {
    // Thousands of orders: read off the UI thread.
    return deliveriesFrom(
        api_, api_->getRead<Deliveries>(base_ + QStringLiteral("/my-deliveries"), std::nullopt,
                                        [](Json answer) { return Deliveries::fromJson(answer); }));
}

} // namespace zuvo
