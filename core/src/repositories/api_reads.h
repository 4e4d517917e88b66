#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace zuvo {

// The GET behind the screens' cached answers, one per path. The paths come from the
// repositories (MarketRepository::shiftPath, ...), never from a screen.
class ApiReads {
public:
    explicit ApiReads(std::shared_ptr<ApiClient> api);

    // The whole answer.
    QCoro::Task<Json> get(QString path) const;

private:
    std::shared_ptr<ApiClient> api_;
};

} // namespace zuvo
