/*
 * Reads the message bar's text for tests, counting a hidden bar as none.
 */
#include "tests/support/ui/shown_message.h"

#include "ui/src/common/message_bar.h"

namespace zuvo::test {

QString shownMessage(QWidget* window) {
    MessageBar* bar = MessageBar::of(window);
    return bar && bar->isVisible() ? bar->text() : QString();
}

} // namespace zuvo::test
