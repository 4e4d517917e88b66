#pragma once

#include "kit/router/route_table.h"

#include <QtWidgets/QToolButton>

namespace zuvo {

// The leading control of an app bar: nullptr when a page lies under this one (the ordinary back
// applies); otherwise an icon button with the outlined home icon and the tooltip "الرئيسية"
// that makes the router go (not push) to "/".
QToolButton* backOrHome(const kit::PageContext& page, QWidget* parent = nullptr);

} // namespace zuvo
