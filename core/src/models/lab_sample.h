#pragma once

#include "core/src/json/json.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace zuvo {

// A sample's step in the laboratory; other for a status the client does not know.
enum class SampleStatus { collected, received, processing, done, rejected, other };
SampleStatus sampleStatusOf(const QString& text);

// A sample of an order, read leniently: texts are the values' text forms, and a value that is no
// object reads as an empty sample.
struct LabSample {
    std::optional<qint64> id; // an integer or a text of one; without it nothing can be done
    QString code;
    std::optional<QString> kind;
    QString statusText; // as sent, shown for a status the client does not know
    SampleStatus status = SampleStatus::other;
    std::optional<QString> rejectReason;

    static LabSample fromJson(const Json& value);
    static std::vector<LabSample> listFrom(const std::vector<Json>& rows);

    bool operator==(const LabSample&) const = default;
};

} // namespace zuvo
