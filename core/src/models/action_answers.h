#pragma once

// The answers of requests that do something and report a little back: a count, a code, a link,
// a message, the ids suggested.

#include "core/src/json/json.h"

#include <QtCore/QSet>
#include <QtCore/QString>

namespace zuvo {

// The whole numbers (or their digits as text) of the answer's `data` list; anything else in it
// is left out, and no list gives none.
QSet<qint64> idsOfAnswer(const Json& answer);
// The text form of `added`; "0" when absent or null.
QString addedCountOf(const Json& answer);
// The text form of `data.code`; empty when absent.
QString codeOfAnswer(const Json& answer);
// The text form of `url`; empty when absent.
QString urlOfAnswer(const Json& answer);
// The answer's `message` when it is a text that is not empty, else fallback.
QString messageOrFallback(const Json& answer, const QString& fallback);

} // namespace zuvo
