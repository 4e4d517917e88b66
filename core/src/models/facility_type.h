#pragma once

#include <QtCore/QString>

#include <optional>

namespace zuvo {

// The kinds of facility on the platform.
class FacilityType {
public:
    enum Value { clinic, pharmacy, lab, radiology };

    constexpr FacilityType(Value value = pharmacy) : m_value(value) {}

    // The value whose name equals text exactly; anything else, and no text, is pharmacy.
    static FacilityType parse(const std::optional<QString>& text);

    constexpr Value value() const { return m_value; }
    QString name() const;

    bool operator==(const FacilityType&) const = default;

private:
    Value m_value;
};

} // namespace zuvo
