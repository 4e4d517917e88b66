#pragma once

#include "core/src/json/json.h"

#include <QtCore/QString>

#include <optional>

namespace zuvo {

// The `url` text of an answer that hands out a link (a print page, a signed file link); absent
// when the answer is no object or its url is missing or not text.
std::optional<QString> webLinkOf(const Json& answer);

} // namespace zuvo
