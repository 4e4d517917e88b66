#pragma once

#include "kit/platform/file_picker.h"
#include "kit/platform/url_opener.h"
#include "kit/state/provider.h"

#include <memory>

// The platform facilities that cannot run in a test. Tests override them with the doubles of
// kit/platform (RecordingUrlOpener, ScriptedFilePicker).
namespace zuvo {

// Opens links with the system's default handler.
extern const kit::Provider<std::shared_ptr<kit::UrlOpener>> urlOpenerProvider;
// The system's open-file dialog.
extern const kit::Provider<std::shared_ptr<kit::FilePicker>> filePickerProvider;

} // namespace zuvo
