#include "core/src/models/shared_texts.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

QString SharedTexts::form(const Json& value) {
    if (!value.is_string())
        return textForm(value);
    const std::string& text = value.get_ref<const std::string&>();
    const auto [found, added] = seen_.try_emplace(std::string_view(text));
    if (added)
        found->second = toQString(text);
    return found->second;
}

QString SharedTexts::of(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    return value ? form(*value) : QString();
}

std::optional<QString> SharedTexts::present(const Json& obj, std::string_view key) {
    if (const Json* value = field(obj, key))
        return form(*value);
    return std::nullopt;
}

} // namespace zuvo
