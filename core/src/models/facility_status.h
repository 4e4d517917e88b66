#pragma once

#include <QtCore/QString>

namespace zuvo {

// The facility's status on the platform, read once from its wire text. Any other text reads as
// `other` and keeps its text, which is then shown.
class FacilityStatus {
public:
    enum Value { pending, active, incomplete, rejected, suspended, other };

    FacilityStatus(Value value = pending) : value_(value) {}
    static FacilityStatus parse(const QString& text);

    Value value() const { return value_; }
    QString text() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const FacilityStatus&) const = default;

private:
    Value value_;
    QString other_;
};

} // namespace zuvo
