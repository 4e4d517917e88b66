/*
 * Filters a name one UTF-16 unit at a time; each listed control is a single unit, so surrogate
 * pairs stay whole.
 */
#include "core/src/api/upload_file.h"

namespace zuvo {

namespace {

bool reorders(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) || u == 0x200E ||
           u == 0x200F || u == 0x061C;
}

} // namespace

QString sentFileName(const QString& name) {
    QString sent = name;
    sent.removeIf(reorders);
    return sent;
}

} // namespace zuvo
