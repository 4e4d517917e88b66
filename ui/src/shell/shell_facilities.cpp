/*
 * Creates the beep sound and the Qt lifecycle source behind providers typed by their interfaces,
 * so that users of either depend on no concrete class.
 */
#include "ui/src/shell/shell_facilities.h"

#include "kit/widgets/alert_sound_beep.h"

namespace zuvo {

const kit::Provider<std::shared_ptr<kit::AlertSound>> alertSoundProvider{
    [](kit::Ref&) -> std::shared_ptr<kit::AlertSound> {
        return std::make_shared<kit::BeepAlertSound>();
    }};

const kit::Provider<std::shared_ptr<kit::AppLifecycle>> appLifecycleProvider{
    [](kit::Ref&) -> std::shared_ptr<kit::AppLifecycle> {
        return std::make_shared<kit::QtAppLifecycle>();
    }};

} // namespace zuvo
