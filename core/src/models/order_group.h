#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>

namespace zuvo {

// The four tabs of the order inbox, each with its label and the statuses asked for.
class OrderGroup {
public:
    enum Value { fresh, waiting, active, past };

    constexpr OrderGroup(Value value) : value_(value) {}

    // In tab order.
    static constexpr std::array<Value, 4> all() { return {fresh, waiting, active, past}; }

    constexpr Value value() const { return value_; }
    QString label() const;
    // In the order the server is asked for them.
    QStringList statuses() const;

    bool operator==(const OrderGroup&) const = default;

private:
    Value value_;
};

} // namespace zuvo
