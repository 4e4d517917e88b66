/*
 * Awaits a client's call and gives back its rows, its data object or the whole answer, so that
 * repositories share one way of unwrapping.
 */
#include "core/src/repositories/office_answers.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/taken_list.h"

namespace zuvo::office_answers {

QCoro::Task<std::vector<Json>> rowsFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                        QCoro::Task<Json> call) {
    Json answer = co_await std::move(call);
    co_return takeObjectList(std::move(answer), "data");
}

// Starts the request itself and leaves the unwrapping to readOffThread(); rowsFrom() instead takes
// a call already made and unwraps it where it resumes.
QCoro::Task<std::vector<Json>> rowsRead(std::shared_ptr<ApiClient> api, QString path,
                                        std::optional<Json> query) {
    return readOffThread<std::vector<Json>>(
        std::move(api), std::move(path), std::move(query),
        [](Json answer) { return takeObjectList(std::move(answer), "data"); });
}

QCoro::Task<Json> objectFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                             QCoro::Task<Json> call) {
    Json answer = co_await std::move(call);
    co_return requireObject(std::move(answer), "data");
}

// Checks no shape, so an answer without data is no failure here.
QCoro::Task<Json> wholeFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                            QCoro::Task<Json> call) {
    co_return co_await std::move(call);
}

} // namespace zuvo::office_answers
