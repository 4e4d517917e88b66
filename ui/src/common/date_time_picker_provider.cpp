/*
 * Defines the provider whose builder hands out the toolkit's system date and time picker.
 */
#include "ui/src/common/date_time_picker_provider.h"

#include "kit/widgets/date_time_dialogs.h"

namespace zuvo {

const kit::Provider<std::shared_ptr<kit::DateTimePicker>> dateTimePickerProvider{
    [](kit::Ref&) { return kit::systemDateTimePicker(); }};

} // namespace zuvo
