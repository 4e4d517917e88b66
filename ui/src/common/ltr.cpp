#include "ui/src/common/ltr.h"

namespace zuvo {

QString ltr(const QString& text) {
    return QChar(0x2066) + text + QChar(0x2069);
}

} // namespace zuvo
