/*
 * Picks the link text out of an answer; a url of another JSON type is not converted, and empty
 * text still counts as present.
 */
#include "core/src/models/web_link.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

std::optional<QString> webLinkOf(const Json& answer) {
    const Json* url = field(answer, "url");
    if (!url || !url->is_string())
        return std::nullopt;
    return toQString(url->get<std::string>());
}

} // namespace zuvo
