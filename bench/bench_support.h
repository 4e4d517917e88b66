#pragma once

#include "core/src/json/json.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QString>

#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace bench {

// The application's data folder (fonts, icons), beside the program.
inline QString dataDir() {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/data");
}

// A time as the server writes it: UTC with milliseconds.
inline std::string stamp(const QDateTime& at) {
    return at.toUTC().toString(Qt::ISODateWithMs).toStdString();
}

// The owner of laboratory 12, as /me answers.
inline zuvo::Json labOwner() {
    zuvo::Json membership = {{"provider_id", 12},
                             {"provider_name", "معمل الشفاء"},
                             {"provider_type", "lab"},
                             {"provider_status", "active"},
                             {"role", "owner"}};
    return zuvo::Json{
        {"data", {{"id", 1}, {"email", "owner@lab.eg"}, {"memberships", {membership}}}}};
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One line of figures: "what: min …, median …, max … (count)".
inline void report(const char* what, std::vector<double> values, const char* unit = "ms") {
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    std::printf("%s: min %.2f %s, median %.2f %s, max %.2f %s (%zu runs)\n", what, values.front(),
                unit, median(values), unit, values.back(), unit, values.size());
}

// The number of runs: the first argument when it is not an option, else fallback.
inline int runsArgument(int argc, char** argv, int fallback) {
    return argc > 1 && argv[1][0] != '-' ? std::max(1, std::atoi(argv[1])) : fallback;
}

// The file of --shot=file, empty without one.
inline QString shotArgument(int argc, char** argv) {
    QString file;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--shot=", 7) == 0)
            file = QString::fromUtf8(argv[i] + 7);
    return file;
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

// The bytes the allocator has handed out and not got back, over every arena and the mapped
// chunks: what the process holds, without the freed memory the allocator keeps for later.
inline double heldBytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// The machine's CPU time since boot by kind, in clock ticks (the first line of /proc/stat).
struct CpuTimes {
    double total = 0;
    double steal = 0;
};

inline CpuTimes cpuTimes() {
    CpuTimes times;
    std::FILE* file = std::fopen("/proc/stat", "r");
    if (!file)
        return times;
    // user nice system idle iowait irq softirq steal; guest time is counted in user already.
    double field[8] = {};
    if (std::fscanf(file, "cpu %lf %lf %lf %lf %lf %lf %lf %lf", &field[0], &field[1], &field[2],
                    &field[3], &field[4], &field[5], &field[6], &field[7]) == 8) {
        for (const double ticks : field)
            times.total += ticks;
        times.steal = field[7];
    }
    std::fclose(file);
    return times;
}

// Taken as the program starts: the steal of the run is counted from here.
inline const CpuTimes startCpuTimes = cpuTimes();

// The share of the machine's CPU time the host took from it (steal) since the program started,
// in percent; 0 where the system does not tell.
inline double stealPercent() {
    const CpuTimes now = cpuTimes();
    const double total = now.total - startCpuTimes.total;
    return total > 0 ? 100.0 * (now.steal - startCpuTimes.steal) / total : 0;
}

// The machine's load average over 1, 5 and 15 minutes, as /proc/loadavg has it.
inline std::string loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return "unknown";
    const QList<QByteArray> fields = file.readAll().split(' ');
    return fields.size() >= 3 ? (fields[0] + ' ' + fields[1] + ' ' + fields[2]).toStdString()
                              : "unknown";
}

// "load 1.20 0.90 0.70, steal 0.4 %": how busy the machine was, printed beside every verdict.
inline std::string machineState() {
    char steal[32];
    std::snprintf(steal, sizeof steal, "%.1f", stealPercent());
    return "load " + loadAverage() + ", steal " + steal + " %";
}

// Beyond this share of steal a time says more about the host than about the program.
inline constexpr double kMostStealToJudge = 5.0;

inline bool isTime(const char* unit) {
    return std::strcmp(unit, "ms") == 0 || std::strcmp(unit, "us") == 0 ||
           std::strcmp(unit, "s") == 0;
}

// Verdicts. A benchmark compares each figure with its target through expectAtMost, which prints
// the verdict beside the machine's state, and returns exitCode() from main: a missed target
// fails the program. A time is not judged when the host took more than kMostStealToJudge of
// the machine during the run.
inline int& missedTargets() {
    static int missed = 0;
    return missed;
}

// time: the figure is a time, or a ratio of times, which the host's steal makes meaningless.
inline bool judge(const char* what, double value, double target, const char* unit, bool time) {
    const double steal = stealPercent();
    if (time && steal > kMostStealToJudge) {
        std::printf("%s: %.2f %s, target at most %.2f %s: not judged: steal %.1f %% (%s)\n", what,
                    value, unit, target, unit, steal, machineState().c_str());
        return true;
    }
    const bool met = value <= target;
    std::printf("%s: %.2f %s, target at most %.2f %s: %s (%s)\n", what, value, unit, target, unit,
                met ? "met" : "MISSED", machineState().c_str());
    if (!met)
        ++missedTargets();
    return met;
}

inline bool expectAtMost(const char* what, double value, double target, const char* unit = "ms") {
    return judge(what, value, target, unit, isTime(unit));
}

// A ratio of two times (a program against the bare window), judged as times are.
inline bool expectTimeRatioAtMost(const char* what, double value, double target) {
    return judge(what, value, target, "x", true);
}

// The median of several runs against the target; the figures (with the worst) are reported
// first.
inline bool expectMedianAtMost(const char* what, const std::vector<double>& values, double target,
                               const char* unit = "ms") {
    report(what, values, unit);
    return !values.empty() && expectAtMost(what, median(values), target, unit);
}

// The worst of several runs against the target, but for times: a shared machine's load lands on
// a few runs, so times are judged on the median and their worst is printed beside it.
inline bool expectWorstAtMost(const char* what, const std::vector<double>& values, double target,
                              const char* unit = "ms") {
    if (isTime(unit))
        return expectMedianAtMost(what, values, target, unit);
    report(what, values, unit);
    return !values.empty() &&
           expectAtMost(what, *std::max_element(values.begin(), values.end()), target, unit);
}

inline int exitCode() {
    std::printf("%s; %s\n", machineState().c_str(),
                missedTargets() ? "some targets MISSED" : "every target met");
    return missedTargets() ? 1 : 0;
}

} // namespace bench
