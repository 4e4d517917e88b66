#include "core/src/models/taken_list.h"

#include "core/src/json/record_reader.h"

#include <string>

namespace zuvo {

namespace {

[[noreturn]] void refuse(std::string_view key, const char* expected) {
    throw RecordError("\"" + std::string(key) + "\" must be " + expected);
}

// The list under key once every element is a map; nullptr when there is none.
template <class J> J* checkedList(J& obj, std::string_view key) {
    if (!obj.is_object())
        return nullptr;
    const auto found = obj.find(key);
    if (found == obj.end() || found->is_null())
        return nullptr;
    J& list = *found;
    if (!list.is_array())
        refuse(key, "a list");
    for (const Json& element : list)
        if (!element.is_object())
            refuse(key, "a list of objects");
    return &list;
}

} // namespace

std::vector<Json> takeObjectList(Json&& obj, std::string_view key) {
    // Checked whole before anything moves, so a refused list leaves obj as it was.
    Json* checked = checkedList(obj, key);
    if (!checked)
        return {};
    Json& list = *checked;
    std::vector<Json> objects;
    objects.reserve(list.size());
    for (Json& element : list)
        objects.push_back(std::move(element));
    return objects;
}

std::vector<const Json*> objectListView(const Json& obj, std::string_view key) {
    const Json* list = checkedList(obj, key);
    std::vector<const Json*> objects;
    if (!list)
        return objects;
    objects.reserve(list->size());
    for (const Json& element : *list)
        objects.push_back(&element);
    return objects;
}

} // namespace zuvo
