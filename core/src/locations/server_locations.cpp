/*
 * Turns the "data" object of a regions answer into governorate and city lists, skipping unusable
 * entries instead of refusing the whole answer.
 */
#include "core/src/locations/server_locations.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

std::optional<ServerLocations> readServerLocations(const Json& answer) {
    if (!answer.is_object())
        return std::nullopt;
    const auto data = answer.find("data");
    if (data == answer.end() || !data->is_object())
        return std::nullopt;
    ServerLocations lists;
    for (const auto& [key, value] : data->items()) {
        if (!value.is_array() || value.empty())
            continue;
        QStringList cities;
        for (const Json& city : value)
            cities.append(textForm(city));
        lists.emplace_back(toQString(key), std::move(cities));
    }
    // Reported as absent, so that refresh() keeps the lists it has.
    if (lists.empty())
        return std::nullopt;
    return lists;
}

} // namespace zuvo
