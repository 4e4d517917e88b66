#include "core/src/push/push_service.h"

namespace zuvo {

PushService::PushService(std::shared_ptr<DeviceRepository> devices)
    : devices_(std::move(devices)) {}

QCoro::Task<> PushService::start() {
    co_return;
}

QCoro::Task<> PushService::stop() {
    // No message or token subscription exists on this platform, since start() makes none.
    const auto devices = devices_;
    // Forgotten before the request, so a second stop meanwhile sends nothing.
    const std::optional<QString> token = std::exchange(deviceToken_, std::nullopt);
    if (!token || !devices)
        co_return;
    try {
        co_await devices->unregister(*token);
    } catch (...) {
        // Signing out must not wait on the server's opinion of an old token.
    }
}

} // namespace zuvo
