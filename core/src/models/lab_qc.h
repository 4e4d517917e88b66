#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace zuvo {

// The closed sets of control runs. A known wire text becomes its enumerator; any other reads as
// `other` and keeps its text, which is then shown.
class QcLevel {
public:
    enum Value { low, normal, high, other };

    QcLevel(Value value = normal) : value_(value) {}
    static QcLevel parse(const QString& text);
    // low, normal, high: the order of the level choice.
    static const QList<QcLevel>& choices();

    Value value() const { return value_; }
    QString text() const;
    // "منخفض", "طبيعي", "مرتفع"; any other level shows its own text.
    QString label() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const QcLevel&) const = default;

private:
    Value value_;
    QString other_;
};

class QcStatus {
public:
    enum Value { inControl, warning, out, other };

    QcStatus(Value value = inControl) : value_(value) {}
    static QcStatus parse(const QString& text);

    Value value() const { return value_; }
    QString text() const;
    // "في الحدود", "تحذير", "خارج السيطرة"; any other status shows its own text.
    QString label() const;

    bool operator==(Value value) const { return value_ == value; }
    bool operator==(const QcStatus&) const = default;

private:
    Value value_;
    QString other_;
};

// One control run. The numbers are kept as the server wrote them; an absent one stays absent.
struct QcRun {
    std::optional<qint64> testId; // read as an integer or a text of one
    QString test;                 // text form; absent reads as empty
    QcLevel level;                // text form of level
    QcStatus status;              // text form of status
    std::optional<QString> value;
    std::optional<QString> mean;
    std::optional<QString> sd;
    std::optional<QString> z;

    static QcRun fromJson(const Json& value);

    bool operator==(const QcRun&) const = default;
};

// A test out of control, as its resolve row names it.
struct QcOutOfControl {
    qint64 testId = 0;
    QString name; // the test of its first run, else "تحليل"

    bool operator==(const QcOutOfControl&) const = default;
};

// The quality-control overview of a laboratory. Read leniently: a list that is missing or no
// list reads as empty, its entries that are no objects are left out.
struct QcOverview {
    // The objects of data, in the server's order.
    std::vector<QcRun> runs;
    // The entries of out_of_control_tests, duplicates included.
    qsizetype outOfControlCount = 0;
    // Each integer id of out_of_control_tests once, in the order of first appearance. An entry
    // that is no integer gets no row: its id would go into the request's path.
    std::vector<QcOutOfControl> outOfControl;
    // The length of due_tests; absent when it is missing or no list.
    std::optional<qsizetype> dueCount;

    // Any value reads: a value that is no object is an empty overview.
    static QcOverview fromJson(const Json& value);

    bool operator==(const QcOverview&) const = default;
};

// The server's verdict on a recorded run: the map under data, with status and z.
struct QcVerdict {
    QcStatus status;
    QString z; // as the server wrote it; absent reads as empty

    // A data that is no map fails with RecordError.
    static QcVerdict fromJson(const Json& answer);

    bool operator==(const QcVerdict&) const = default;
};

} // namespace zuvo
