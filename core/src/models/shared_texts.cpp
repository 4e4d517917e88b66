/*
 * Hands out shared QStrings from two separate sets of caches. form, of and present use seen_,
 * whose keys are views into the JSON, while the share overloads use made_ and lists_, which own
 * their texts.
 */
#include "core/src/models/shared_texts.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

QString SharedTexts::form(const Json& value) {
    if (!value.is_string())
        return textForm(value);
    // Bound by reference because the map key is a view of this very string; a local copy would
    // leave the key dangling on return.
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

void SharedTexts::share(QString& text) {
    if (text.isEmpty())
        return;
    if (const auto found = made_.constFind(text); found != made_.cend())
        text = *found;
    else
        made_.insert(text);
}

void SharedTexts::share(QStringList& texts) {
    if (texts.isEmpty())
        return;
    // Looking up the whole list first means a repeated list skips the text-by-text pass below.
    if (const auto found = lists_.constFind(texts); found != lists_.cend()) {
        texts = *found;
        return;
    }
    // The texts are shared before the list is stored, so later hits receive the shared ones.
    for (QString& text : texts)
        share(text);
    lists_.insert(texts);
}

} // namespace zuvo
