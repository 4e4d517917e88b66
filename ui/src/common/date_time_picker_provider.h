#pragma once

#include "kit/platform/date_time_picker.h"
#include "kit/state/provider.h"

#include <memory>

namespace zuvo {

// The toolkit's modal date and time pickers; tests override it with kit::FakeDateTimePicker.
extern const kit::Provider<std::shared_ptr<kit::DateTimePicker>> dateTimePickerProvider;

} // namespace zuvo
