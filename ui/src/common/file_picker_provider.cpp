/*
 * Defines the provider whose builder hands out the toolkit's system file picker.
 */
#include "ui/src/common/file_picker_provider.h"

#include "kit/widgets/file_dialog_picker.h"

namespace zuvo {

const kit::Provider<std::shared_ptr<kit::FilePicker>> filePickerProvider{
    [](kit::Ref&) { return kit::systemFilePicker(); }};

} // namespace zuvo
