/*
 * Reads a laboratory's control runs, their overview and the verdict on a recorded run. Level and
 * status are parsed through name tables into small classes that keep an unknown text. The overview
 * reads the runs first, because the names of the tests out of control are taken from them, and
 * then the two lists of tests. It accepts any value, whereas the verdict fails without its data
 * map.
 */
#include "core/src/models/lab_qc.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/wire_names.h"

#include <QtCore/QHash>
#include <QtCore/QSet>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Serves both parse and text(). The value other has no row, so text() must test for it before it
// searches here.
constexpr std::array<Named<QcLevel::Value>, 3> levelNames{{
    {QcLevel::low, u"low"},
    {QcLevel::normal, u"normal"},
    {QcLevel::high, u"high"},
}};

constexpr std::array<Named<QcStatus::Value>, 3> statusNames{{
    {QcStatus::inControl, u"in_control"},
    {QcStatus::warning, u"warning"},
    {QcStatus::out, u"out"},
}};

// The list under key; nullptr when it is missing or no list.
const Json* listAt(const Json& obj, std::string_view key) {
    const Json* list = field(obj, key);
    return list && list->is_array() ? list : nullptr;
}

std::optional<QString> numberAt(const Json& run, std::string_view key) {
    const Json* value = field(run, key);
    if (!value)
        return std::nullopt;
    return textForm(*value);
}

} // namespace

QcLevel QcLevel::parse(const QString& text) {
    QcLevel level(valueOf(levelNames, text, other));
    // other_ stays empty for a known level; otherwise the defaulted comparison would tell a parsed
    // low from QcLevel(low).
    if (level.value_ == other)
        level.other_ = text;
    return level;
}

const QList<QcLevel>& QcLevel::choices() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const QList<QcLevel> all{low, normal, high};
    return all;
}

QString QcLevel::text() const {
    return value_ == other ? other_ : nameOf(levelNames, value_);
}

QString QcLevel::label() const {
    switch (value_) {
    case low:
        return u"منخفض"_s;
    case normal:
        return u"طبيعي"_s;
    case high:
        return u"مرتفع"_s;
    case other:
        // The switch has no default label, so a compiler can warn when a new enumerator lacks its
        // label.
        break;
    }
    return other_;
}

QcStatus QcStatus::parse(const QString& text) {
    QcStatus status(valueOf(statusNames, text, other));
    if (status.value_ == other)
        status.other_ = text;
    return status;
}

QString QcStatus::text() const {
    return value_ == other ? other_ : nameOf(statusNames, value_);
}

QString QcStatus::label() const {
    switch (value_) {
    case inControl:
        return u"في الحدود"_s;
    case warning:
        return u"تحذير"_s;
    case out:
        return u"خارج السيطرة"_s;
    case other:
        break;
    }
    return other_;
}

QcRun QcRun::fromJson(const Json& value) {
    QcRun run;
    run.testId = lenientInt(value, "test_id");
    run.test = textOf(value, "test");
    run.level = QcLevel::parse(textOf(value, "level"));
    run.status = QcStatus::parse(textOf(value, "status"));
    run.value = numberAt(value, "value");
    run.mean = numberAt(value, "mean");
    run.sd = numberAt(value, "sd");
    run.z = numberAt(value, "z");
    return run;
}

QcOverview QcOverview::fromJson(const Json& value) {
    QcOverview overview;
    // The first run of each test names it: indexed once, so that the names cost one pass over
    // the runs and one over the ids.
    QHash<qint64, qsizetype> firstRun;
    if (const Json* data = listAt(value, "data")) {
        overview.runs.reserve(data->size());
        for (const Json& entry : *data) {
            if (!entry.is_object())
                continue;
            QcRun run = QcRun::fromJson(entry);
            // Must come before push_back, as the size is then the position this run will take.
            // Runs with the test ids 4, 9, 4 give 4 at 0 and 9 at 1; the third changes nothing.
            // Skipped entries take no position, so these are positions in runs, not in data.
            if (run.testId && !firstRun.contains(*run.testId))
                firstRun.insert(*run.testId, qsizetype(overview.runs.size()));
            overview.runs.push_back(std::move(run));
        }
    }
    if (const Json* ids = listAt(value, "out_of_control_tests")) {
        // Taken before the loop filters: for 4, 4, "x" the count is 3, while outOfControl gets one
        // row.
        overview.outOfControlCount = qsizetype(ids->size());
        QSet<qint64> seen;
        for (const Json& entry : *ids) {
            const std::optional<qint64> id = lenientInt(entry);
            if (!id || seen.contains(*id))
                continue;
            seen.insert(*id);
            QString name;
            // Only the first run is asked: an id without a run, or whose first run has an empty
            // name, gets the general word below, even if a later run has a name.
            if (const auto run = firstRun.constFind(*id); run != firstRun.cend())
                name = overview.runs[std::size_t(*run)].test;
            overview.outOfControl.push_back({*id, name.isEmpty() ? u"تحليل"_s : name});
        }
    }
    // Left absent without a list, so that an unknown number is not taken for 0 tests due.
    if (const Json* due = listAt(value, "due_tests"))
        overview.dueCount = qsizetype(due->size());
    return overview;
}

QcVerdict QcVerdict::fromJson(const Json& answer) {
    const Json data = requireObject(answer, "data");
    // A map without a status still reads: its empty text gives a status of other.
    return {QcStatus::parse(textOf(data, "status")), textOf(data, "z")};
}

} // namespace zuvo
