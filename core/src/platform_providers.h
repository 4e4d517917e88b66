#pragma once

#include "kit/platform/url_opener.h"
#include "kit/state/provider.h"

#include <memory>

namespace zuvo {

extern const kit::Provider<std::shared_ptr<kit::UrlOpener>> urlOpenerProvider;

} // namespace zuvo
