#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// How the office repositories read their answers, as plain maps. Each holds the client until its
// request ends.
namespace zuvo::office_answers {

// The list of maps under `data` (absent reads as empty).
QCoro::Task<std::vector<Json>> rowsFrom(std::shared_ptr<ApiClient> api, QCoro::Task<Json> call);
// The map under `data`.
QCoro::Task<Json> objectFrom(std::shared_ptr<ApiClient> api, QCoro::Task<Json> call);
// The whole answer.
QCoro::Task<Json> wholeFrom(std::shared_ptr<ApiClient> api, QCoro::Task<Json> call);

// A GET whose answer is parsed and read off the UI thread, a long list under `data` a slice at a
// time and bounded as every list read apart is (ApiClient::getRead).
template <class T>
QCoro::Task<T> readOffThread(std::shared_ptr<ApiClient> api, QString path,
                             std::optional<Json> query, std::function<T(Json)> read) {
    QCoro::Task<T> reading = api->getRead<T>(std::move(path), std::move(query), std::move(read));
    co_return co_await std::move(reading);
}
// The list of maps under `data` (absent reads as empty), read off the UI thread.
QCoro::Task<std::vector<Json>> rowsRead(std::shared_ptr<ApiClient> api, QString path,
                                        std::optional<Json> query);

} // namespace zuvo::office_answers
