#pragma once

#include <nlohmann/json.hpp>

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>
#include <string>

namespace zuvo {

// The one JSON value of the web API: keeps key order, tells 2 from 2.0, writes explicit nulls.
using Json = nlohmann::ordered_json;

inline QString toQString(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
inline std::string toStd(const QString& text) {
    return text.toStdString();
}

// How deeply lists and objects may nest in a parsed text: far beyond any answer of the web API,
// yet shallow enough that copying, comparing or writing a value (the JSON library recurses once
// per level) stays far from the end of any thread's stack.
inline constexpr int kMaxJsonDepth = 256;

// Parses any JSON text (object, list, text, number, true/false, null), keeping key order.
// Absent when the text is not one complete JSON value or nests deeper than kMaxJsonDepth.
std::optional<Json> parseJson(QByteArrayView text);

// Whether the text opens more than kMaxJsonDepth lists and objects at once (outside texts).
// Tells a refused deep text from a malformed one; says nothing of the rest of the text.
bool nestsTooDeep(QByteArrayView text);

// Compact UTF-8 JSON text of a value, as sent in request bodies.
QByteArray dumpJson(const Json& value);

} // namespace zuvo
