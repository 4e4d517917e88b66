#pragma once

#include "kit/platform/position.h"
#include "kit/platform/url_opener.h"
#include "kit/state/provider.h"

#include <memory>

// The platform facilities that cannot run in a test. Tests override them with the doubles of
// kit/platform (FakeUrlOpener); the file picker, which needs widgets, is
// ui/src/common/file_picker_provider.h.
namespace zuvo {

// Opens links with the system's default handler.
extern const kit::Provider<std::shared_ptr<kit::UrlOpener>> urlOpenerProvider;

// The device's location services (Qt Positioning); tests override it with FakePositionService.
extern const kit::Provider<std::shared_ptr<kit::PositionService>> positionServiceProvider;

} // namespace zuvo
