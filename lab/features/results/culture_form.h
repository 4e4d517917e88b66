#pragma once

#include "core/src/json/json.h"
#include "kit/router/router.h"

#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zuvo::lab {

// Pushes the culture report form above the current page. The report map when it is saved;
// absent when the page is left by going back.
QCoro::Task<std::optional<Json>> askCulture(QPointer<kit::Router> router);

} // namespace zuvo::lab
