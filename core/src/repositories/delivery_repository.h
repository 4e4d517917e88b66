#pragma once

#include "core/src/api/api_client.h"
#include "core/src/models/deliveries.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <memory>

namespace zuvo {

// The facility's couriers and the signed-in member's own deliveries. Assigning a courier and
// recording a delivery are order actions (ProviderOrderRepository).
class DeliveryRepository {
public:
    DeliveryRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // GET: the couriers under data (couriersOf reads them).
    QString couriersPath() const;
    QCoro::Task<Deliveries> myDeliveries() const;

private:
    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
