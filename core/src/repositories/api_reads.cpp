/*
 * Forwards a GET for a ready-made path and hands back the whole answer as it came.
 */
#include "core/src/repositories/api_reads.h"

#include "core/src/repositories/office_answers.h"

namespace zuvo {

ApiReads::ApiReads(std::shared_ptr<ApiClient> api) : api_(std::move(api)) {}

QCoro::Task<Json> ApiReads::get(QString path) const {
    return office_answers::wholeFrom(api_, api_->get(std::move(path)));
}

} // namespace zuvo
