#pragma once

#include "core/src/json/json.h"

#include <QtCore/QStringList>

#include <optional>
#include <string_view>

namespace zuvo {

// Reads a record of the web API: AppUser::fromJson(value). Each record's header declares its
// specialisation; a JSON value without the record's required shape fails with RecordError.
template <class Record> Record fromJson(const Json& value);

namespace models {

// The text form of each element of a list, in order; any other value gives an empty list.
QStringList strings(const Json& obj, std::string_view key);
// true or false when the value is one; anything else reads as absent.
std::optional<bool> looseBool(const Json& obj, std::string_view key);

} // namespace models

} // namespace zuvo
