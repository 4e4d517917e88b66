#include "core/src/json/json.h"

namespace zuvo {

std::optional<Json> parseJson(QByteArrayView text) {
    Json value = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (value.is_discarded())
        return std::nullopt;
    return value;
}

QByteArray dumpJson(const Json& value) {
    // Texts built from QString are valid UTF-8; replace rather than throw should one not be.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

} // namespace zuvo
