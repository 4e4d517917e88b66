#pragma once

#include <QtCore/QString>

#include <optional>

namespace zuvo {

// A chosen place: governorate, then a city of it, then a district of that city. A form starts
// with the empty value.
struct LocationValue {
    std::optional<QString> governorate;
    std::optional<QString> city;
    std::optional<QString> district;

    bool operator==(const LocationValue&) const = default;

    // The address to send for a typed detailed address: "district، address" (or the district
    // alone for a blank address) when a real district is chosen; otherwise the address exactly as
    // typed. The district "أخرى" counts as none.
    QString withDistrict(const QString& address) const;
};

} // namespace zuvo
