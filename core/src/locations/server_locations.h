#pragma once

#include "core/src/json/json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace zuvo {

// Governorate -> its city names, in the server's order.
using ServerLocations = std::vector<std::pair<QString, QStringList>>;

// The server lists of a GET /regions answer: the entries of its "data" object whose key is
// a text and whose value is a non-empty list, elements in their text form. Absent when none.
std::optional<ServerLocations> readServerLocations(const Json& answer);

} // namespace zuvo
