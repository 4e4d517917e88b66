#pragma once

#include "core/src/api/api_client.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace zuvo {

// Awaits a request and reads its answer with read (a function of the answer); the client is held
// until the request ends.
template <class T, class Read>
QCoro::Task<T> readAnswer([[maybe_unused]] std::shared_ptr<ApiClient> api, QCoro::Task<Json> call,
                          Read read) {
    const Json answer = co_await std::move(call);
    co_return read(answer);
}

} // namespace zuvo
