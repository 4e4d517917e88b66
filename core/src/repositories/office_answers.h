#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"

#include <QCoro/QCoroTask>

#include <memory>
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

} // namespace zuvo::office_answers
