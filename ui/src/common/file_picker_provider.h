#pragma once

#include "kit/platform/file_picker.h"
#include "kit/state/provider.h"

#include <memory>

namespace zuvo {

// The system's open-file dialog; tests override it with kit::FakeFilePicker.
extern const kit::Provider<std::shared_ptr<kit::FilePicker>> filePickerProvider;

} // namespace zuvo
