/*
 * Plays the alert through QApplication's beep.
 */
#include "kit/widgets/alert_sound_beep.h"

#include <QtWidgets/QApplication>

namespace kit {

void BeepAlertSound::play() {
    QApplication::beep();
}

} // namespace kit
