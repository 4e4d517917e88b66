#pragma once

#include "core/src/json/json.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

namespace zuvo::test {

// A JSON literal of a test; a typo in it fails at once instead of sending something else.
inline Json json(const char* text) {
    return parseJson(QByteArrayView(text)).value();
}

// The same, under the name the record tests read it by.
inline Json parsed(const char* text) {
    return json(text);
}

// A text of a test's source (UTF-8) as a QString.
inline QString q(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace zuvo::test
