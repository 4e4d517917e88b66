/*
 * Converts between a facility's type and its wire name by searching one small table in either
 * direction. An unknown text becomes pharmacy in parse, so name() does not give that text back.
 */
#include "core/src/models/facility_type.h"

#include <array>

namespace zuvo {

namespace {

struct Named {
    FacilityType::Value value;
    const char16_t* name;
};

constexpr std::array<Named, 4> names{{
    {FacilityType::clinic, u"clinic"},
    {FacilityType::pharmacy, u"pharmacy"},
    {FacilityType::lab, u"lab"},
    {FacilityType::radiology, u"radiology"},
}};

} // namespace

FacilityType FacilityType::parse(const std::optional<QString>& text) {
    if (text)
        for (const Named& named : names)
            if (*text == QStringView(named.name))
                return named.value;
    return pharmacy;
}

QString FacilityType::name() const {
    for (const Named& named : names)
        if (named.value == value_)
            return QString::fromUtf16(named.name);
    // Reached only by a value without a row in the table.
    return {};
}

} // namespace zuvo
