#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <memory>

namespace zuvo {

// The push-message devices of the signed-in user: /devices.
class DeviceRepository {
public:
    explicit DeviceRepository(std::shared_ptr<ApiClient> api);

    // Removes the device token from the user; the answer body as it came.
    QCoro::Task<Json> unregister(QString token) const;

private:
    std::shared_ptr<ApiClient> api_;
};

} // namespace zuvo
