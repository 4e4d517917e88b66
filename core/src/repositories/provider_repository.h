#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/provider_dashboard.h"
#include "core/src/models/provider_profile.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace zuvo {

// The dashboard counters and the profile of one facility: /provider/{id}.
class ProviderRepository {
public:
    ProviderRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    QCoro::Task<ProviderDashboard> dashboard() const;
    QCoro::Task<ProviderProfile> profile() const;
    // Sends the changes unchanged; the settings screens choose the keys.
    QCoro::Task<ProviderProfile> update(Json changes) const;

private:
    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
