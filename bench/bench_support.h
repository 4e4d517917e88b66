#pragma once

#include <QtCore/QDateTime>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

// A time as the server writes it: UTC with milliseconds.
inline std::string stamp(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace bench
