#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>

namespace zuvo {

// The four tabs of the order inbox, each with its label and the statuses asked for.
class OrderGroup {
public:
    enum Value { fresh, waiting, active, past };

    constexpr OrderGroup(Value value) : m_value(value) {}

    // In tab order.
    static constexpr std::array<Value, 4> all() { return {fresh, waiting, active, past}; }

    constexpr Value value() const { return m_value; }
    QString label() const;
    // In the order the server is asked for them.
    QStringList statuses() const;

    bool operator==(const OrderGroup&) const = default;

private:
    Value m_value;
};

} // namespace zuvo
