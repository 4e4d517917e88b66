#pragma once

#include "kit/platform/alert_sound.h"
#include "kit/platform/app_lifecycle.h"
#include "kit/state/provider.h"

#include <memory>

namespace zuvo {

// The platform facilities of the shell, for the whole run; tests override them with the doubles.
extern const kit::Provider<std::shared_ptr<kit::AlertSound>> alertSoundProvider;
extern const kit::Provider<std::shared_ptr<kit::AppLifecycle>> appLifecycleProvider;

} // namespace zuvo
