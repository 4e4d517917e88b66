#pragma once

#include "kit/state/override.h"

#include <QtCore/QString>

#include <vector>

namespace zuvo::lab {

// The secure-storage key of the laboratory's bearer token.
inline constexpr char16_t kLabTokenKey[] = u"zuvo.token.lab";

// The one override of the root container: the token storage under the laboratory's own key.
std::vector<kit::Override> labOverrides();

} // namespace zuvo::lab
