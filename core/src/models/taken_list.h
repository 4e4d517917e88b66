#pragma once

#include "core/src/json/json.h"

#include <string_view>
#include <vector>

namespace zuvo {

// The list of maps under key, as objectList reads it (a missing key or null: none; anything but
// a list of maps fails with RecordError, the same words), its maps moved out of obj rather than
// copied: a long answer is read once, not copied once per list it passes through.
std::vector<Json> takeObjectList(Json&& obj, std::string_view key);
// The same list and the same refusals, its maps left in place and pointed at.
std::vector<const Json*> objectListView(const Json& obj, std::string_view key);

} // namespace zuvo
