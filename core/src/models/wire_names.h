#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <cstddef>

// The wire texts of a closed set, as a table read both ways.
namespace zuvo {

template <class Value> struct Named {
    Value value;
    const char16_t* name;
};

// The value named text exactly; other when none is.
template <class Value, std::size_t N>
Value valueOf(const std::array<Named<Value>, N>& names, const QString& text, Value other) {
    for (const Named<Value>& named : names)
        if (text == QStringView(named.name))
            return named.value;
    return other;
}

// The name of value; empty when the table has none.
template <class Value, std::size_t N>
QString nameOf(const std::array<Named<Value>, N>& names, Value value) {
    for (const Named<Value>& named : names)
        if (named.value == value)
            return QString::fromUtf16(named.name);
    return {};
}

} // namespace zuvo
