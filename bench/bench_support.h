#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QFile>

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

// The resident memory of this process, in MiB (VmRSS of /proc/self/status).
inline double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    }
    return 0;
}

} // namespace bench
