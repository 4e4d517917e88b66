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
    // Thousands of orders: read off the UI thread, a slice at a time.
    return deliveriesFrom(api_, api_->getListRead<Deliveries, UnsettledOrder>(
                                    base_ + QStringLiteral("/my-deliveries"), std::nullopt,
                                    Deliveries::fromJson, OrderListReader(),
                                    [](ListRead<UnsettledOrder> orders) {
                                        return Deliveries::fromList(settled(std::move(orders)));
                                    }));
}

} // namespace zuvo
