#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace zuvo {

// The server's judgement of a value; other for a text the client does not know.
enum class ValueFlag { normal, low, high, critical, abnormal, review, unjudged, other };
ValueFlag valueFlagOf(const QString& text);

// Where a value stands in its review; other for any other text.
enum class ValueStatus { draft, approved, other };
ValueStatus valueStatusOf(const QString& text);

// One antibiotic of a culture's details, each read through its text form.
struct Antibiotic {
    QString name;
    QString result;

    bool operator==(const Antibiotic&) const = default;
};

// A result value of an order. Read leniently, as far as it reads: texts are the values' text
// forms (absent reads as empty), and a value that is no object reads as an empty value.
struct LabValue {
    std::optional<qint64> id; // an integer or a text of one
    QString test;
    QString value;
    std::optional<QString> unit;
    ValueStatus status = ValueStatus::other;
    QString flagText; // as sent, shown for a flag the client does not know
    ValueFlag flag = ValueFlag::other;
    // A culture carries details of any shape; only a map lists its antibiotics (a list that is
    // no list counts as empty, and every entry counts, whatever it is).
    bool culture = false;
    std::optional<QList<Antibiotic>> antibiotics;
    std::optional<QString> previous;
    QString previousOn;
    std::optional<QString> deltaPercent;
    std::optional<QString> refLow;
    QString refHigh;
    std::optional<QString> criticalNote;

    static LabValue fromJson(const Json& value);
    // Each row read, in order.
    static std::vector<LabValue> listFrom(const std::vector<Json>& rows);

    bool operator==(const LabValue&) const = default;
};

} // namespace zuvo
