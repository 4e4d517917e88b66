/*
 * Sends a DELETE that carries the device token in its body and returns the answer unread.
 */
#include "core/src/repositories/device_repository.h"

namespace zuvo {

DeviceRepository::DeviceRepository(std::shared_ptr<ApiClient> api) : api_(std::move(api)) {}

QCoro::Task<Json> DeviceRepository::unregister(QString token) const {
    // The local copy lives in the coroutine's frame, so the client outlasts the repository while
    // the request runs.
    const auto api = api_;
    Json body = Json::object();
    body["token"] = toStd(token);
    co_return co_await api->del(QStringLiteral("/devices"), std::move(body));
}

} // namespace zuvo
