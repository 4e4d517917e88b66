#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/provider_dashboard.h"
#include "core/src/models/provider_profile.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <memory>
#include <optional>

namespace zuvo {

// The laboratory's service terms as the settings form saves them, in the order they are sent:
// name_ar (only when not empty), name_en and whatsapp (null when absent), min_order, phone,
// address and about (each only when not empty), delivers, delivery_fee, is_24h and
// response_minutes.
struct ServiceTerms {
    QString nameAr;
    std::optional<QString> nameEn;
    std::optional<QString> whatsapp;
    double minOrder = 0;
    QString phone;
    QString address;
    QString about;
    bool delivers = false;
    double deliveryFee = 0;
    bool is24h = false;
    qint64 responseMinutes = 10;
};

Json bodyOf(const ServiceTerms& terms);

// The dashboard counters and the profile of one facility: /provider/{id}.
class ProviderRepository {
public:
    ProviderRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    QCoro::Task<ProviderDashboard> dashboard() const;
    QCoro::Task<ProviderProfile> profile() const;
    // Answers the profile as stored after the change.
    QCoro::Task<ProviderProfile> update(ServiceTerms terms) const;
    // How many days ahead the supplies report warns of an expiry: {"supply_alert_days": days}.
    QCoro::Task<ProviderProfile> setSupplyAlertDays(qint64 days) const;

private:
    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
