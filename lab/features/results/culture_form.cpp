#include "lab/features/results/culture_form.h"

namespace zuvo::lab {

QCoro::Task<std::optional<Json>> askCulture(QPointer<kit::Router> router) {
    Q_UNUSED(router);
    co_return std::nullopt;
}

} // namespace zuvo::lab
