#pragma once

#include "core/src/json/json.h"

#include <QtCore/QString>

#include <optional>
#include <vector>

namespace zuvo {

// A company that sends patients at a special price.
struct LabCompany {
    std::optional<qint64> id; // an integer or a text of one; without it the row opens nothing
    std::optional<QString> name;
    // The percentages as the server wrote them (their text forms).
    std::optional<QString> discountPercent;
    std::optional<QString> coverPercent;
    double balance = 0; // the text form read as a number; 0 when it does not read

    static LabCompany fromJson(const Json& value);
    // The rows under data: absent reads as none, anything but a list of maps fails with
    // RecordError.
    static std::vector<LabCompany> listFrom(const Json& answer);

    bool operator==(const LabCompany&) const = default;
};

// One who sent patients this month, with counts as the server wrote them.
struct LabReferrer {
    QString name;
    QString patients;
    QString orders;
    double total = 0; // as balance above

    static LabReferrer fromJson(const Json& value);
    // As LabCompany::listFrom.
    static std::vector<LabReferrer> listFrom(const Json& answer);

    bool operator==(const LabReferrer&) const = default;
};

// The value's text form read as a real number; 0 when it does not read or is absent.
double amountOf(const Json& obj, std::string_view key);

} // namespace zuvo
