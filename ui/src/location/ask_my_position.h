#pragma once

#include "kit/platform/position.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

class QWidget;

namespace zuvo {

// The device's current position through service, or absent after explaining on context's
// message bar why there is none (location off, permission refused, no fix). Never throws. The
// messages show only while context is still there.
QCoro::Task<std::optional<kit::GeoPoint>>
askMyPosition(QWidget* context, std::shared_ptr<kit::PositionService> service);

} // namespace zuvo
