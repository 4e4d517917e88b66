#pragma once

#include <QtCore/QString>

#include <optional>

namespace zuvo {

// The four kinds of facility on the platform. Converts to its Value, so it compares and switches
// like an enumeration: type == FacilityType::lab.
class FacilityType {
public:
    enum Value { clinic, pharmacy, lab, radiology };

    constexpr FacilityType(Value value = pharmacy) : value_(value) {}
    constexpr operator Value() const { return value_; }

    // The value whose name equals text exactly; any other text, and none, give pharmacy.
    static FacilityType parse(const std::optional<QString>& text);
    // "clinic", "pharmacy", "lab" or "radiology".
    QString name() const;

private:
    Value value_;
};

} // namespace zuvo
