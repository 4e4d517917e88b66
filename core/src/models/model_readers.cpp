/*
 * Supplies two tolerant readers for model records: one turns a list into texts, the other accepts
 * only real booleans.
 */
#include "core/src/models/model_readers.h"

#include "core/src/json/record_reader.h"

namespace zuvo::models {

QStringList strings(const Json& obj, std::string_view key) {
    QStringList texts;
    const Json* value = field(obj, key);
    if (!value || !value->is_array())
        return texts;
    for (const Json& element : *value)
        texts.append(textForm(element));
    return texts;
}

std::optional<bool> looseBool(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    // Numbers and texts are not converted, so 1 and "true" both read as absent.
    if (!value || !value->is_boolean())
        return std::nullopt;
    return value->get<bool>();
}

} // namespace zuvo::models
