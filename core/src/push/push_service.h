#pragma once

#include "core/src/json/json.h"
#include "core/src/repositories/device_repository.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

// Keeps this device's push token registered and hands messages to the push gate. This platform
// has no push reception: start() does nothing, so no message and no token ever arrive here;
// stop() still unregisters a token if one is held.
class PushService {
public:
    explicit PushService(std::shared_ptr<DeviceRepository> devices);
    virtual ~PushService() = default;
    PushService(const PushService&) = delete;
    PushService& operator=(const PushService&) = delete;

    // A message that arrives while the application is in front: title, body, data.
    std::function<void(QString title, QString body, Json data)> onForeground;
    // A message the user opened: its data.
    std::function<void(Json data)> onOpened;

    // Completes at once.
    virtual QCoro::Task<> start();
    // Forgets the token and unregisters it from the user; never fails on account of the server.
    virtual QCoro::Task<> stop();

    const std::optional<QString>& deviceToken() const { return deviceToken_; }

protected:
    // Where push works, the registration keeps the device's token here.
    void setDeviceToken(std::optional<QString> token) { deviceToken_ = std::move(token); }

private:
    std::shared_ptr<DeviceRepository> devices_;
    std::optional<QString> deviceToken_;
};

} // namespace zuvo
