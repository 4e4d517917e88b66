#pragma once

#include <QtCore/QString>

namespace zuvo {

// Wraps left-to-right data (a phone number, an e-mail address, a code, a range) in a
// left-to-right isolate, so that it keeps its own order inside Arabic text.
QString ltr(const QString& text);

} // namespace zuvo
