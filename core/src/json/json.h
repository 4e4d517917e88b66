#pragma once

#include <nlohmann/json.hpp>

#include <QtCore/QString>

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

} // namespace zuvo
