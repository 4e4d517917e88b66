#pragma once

#include "core/src/api/api_client.h"
#include "core/src/api/upload_file.h"
#include "core/src/json/json.h"
#include "core/src/models/order.h"
#include "core/src/models/paged.h"
#include "core/src/models/quote_line.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

namespace zuvo {

// The decision on an order's pending contract, sent with the quote: decision, then the note
// only when not empty.
struct ContractReply {
    ContractDecision decision = ContractDecision::accept;
    QString note;
};

// The order inbox of one facility: /provider/{id}/orders. Failures reach the caller unchanged.
class ProviderOrderRepository {
public:
    ProviderOrderRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }
    // "/provider/{id}/orders"
    const QString& base() const { return base_; }

    // The first page of the orders in the given statuses (all when none is given). With first,
    // a long page's first orders go to it while the rest arrives (ApiClient's ListHead); the
    // page returned, or the failure, is that of the whole answer.
    QCoro::Task<Paged<Order>> list(QStringList statuses,
                                   std::function<void(Paged<Order>)> first = {}) const;
    QCoro::Task<Order> show(qint64 orderId) const;
    // contract: the decision on a pending contract; deliveryFee: only for orders with a fee.
    QCoro::Task<Order> quote(qint64 orderId, QList<QuoteLine> lines,
                             std::optional<ContractReply> contract,
                             std::optional<double> deliveryFee, QString note) const;
    // A blank reason sends no body.
    QCoro::Task<Order> reject(qint64 orderId, QString reason) const;
    QCoro::Task<Order> advance(qint64 orderId, bool force) const;
    QCoro::Task<> uploadResult(qint64 orderId, QList<UploadFile> files, QString title) const;
    // The reason goes as given.
    QCoro::Task<> cancel(qint64 orderId, QString reason) const;
    // No courier sends a null user id, which takes the order off its courier.
    QCoro::Task<> assignCourier(qint64 orderId, std::optional<qint64> userId) const;
    QCoro::Task<> delivered(qint64 orderId, double cashCollected) const;

private:
    QString orderPath(qint64 orderId) const;

    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
