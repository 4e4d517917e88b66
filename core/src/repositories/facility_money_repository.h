#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/money_records.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zuvo {

// A payment account as its editor saves it: the five keys always go, in this order, an absent
// account, holder or instructions as null.
struct PaymentAccountFields {
    QString kind; // the wire text, an unknown one included
    QString label;
    std::optional<QString> account;
    std::optional<QString> holder;
    std::optional<QString> instructions;
};

// A service of the price list as its editor saves it: kind, name and price, in this order.
struct ServiceFields {
    QString kind; // the wire text, an unknown one included
    QString name;
    double price = 0;
};

// The bodies the saves send.
Json bodyOf(const PaymentAccountFields& fields);
Json bodyOf(const ServiceFields& fields);

// The facility's money settings and its incoming patient payments: the payments inbox with its
// confirm, reject and refund, the payment accounts, the price list of other services, and the
// facility's own record. The server moves the money; this builds the paths and the bodies. Rows are
// the maps under data (absent: none); data of another shape fails with RecordError. Failed requests
// reach the caller as ApiException.
class FacilityMoneyRepository {
public:
    FacilityMoneyRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    // An absent or empty status sends no query.
    QCoro::Task<std::vector<Json>> payments(std::optional<QString> status = std::nullopt) const;
    // The same request, its answer decoded and read into records off the UI thread: an inbox
    // runs to thousands of payments.
    // With first, a long answer's first payments go to it while the rest arrives (ApiClient's
    // ListHead); the payments returned, or the failure, are those of the whole answer.
    QCoro::Task<QList<IncomingPayment>>
    paymentRecords(std::optional<QString> status = std::nullopt,
                   std::function<void(QList<IncomingPayment>)> first = {}) const;
    QCoro::Task<Json> confirm(qint64 paymentId) const;
    // {"reason": reason} when one is given, else {}.
    QCoro::Task<Json> reject(qint64 paymentId, std::optional<QString> reason = std::nullopt) const;
    QCoro::Task<Json> refund(qint64 paymentId) const;

    QCoro::Task<std::vector<Json>> accounts() const;
    // Without an id a new account is added; with one that account is changed.
    QCoro::Task<Json> saveAccount(PaymentAccountFields fields,
                                  std::optional<qint64> id = std::nullopt) const;
    // The account's active switch alone: {"is_active": active}.
    QCoro::Task<Json> setAccountActive(qint64 accountId, bool active) const;
    QCoro::Task<Json> deleteAccount(qint64 accountId) const;

    QCoro::Task<std::vector<Json>> services() const;
    QCoro::Task<Json> saveService(ServiceFields fields,
                                  std::optional<qint64> id = std::nullopt) const;
    // The service's active switch alone: {"is_active": active}.
    QCoro::Task<Json> setServiceActive(qint64 serviceId, bool active) const;
    QCoro::Task<Json> deleteService(qint64 serviceId) const;

    // The facility's own record, the map under data (which must be one).
    QCoro::Task<Json> profile() const;
    // The share patients are asked to pay in advance: {"deposit_percent": percent}.
    QCoro::Task<Json> setDepositPercent(int percent) const;
    // The facility's position: {"lat": lat, "lng": lng}, decimal degrees.
    QCoro::Task<Json> setPosition(double lat, double lng) const;

private:
    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
