#pragma once

#include "core/src/json/json.h"
#include "core/src/models/order_enums.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace zuvo {

// An order waiting at the bench.
struct WorklistOrder {
    std::optional<QString> orderId; // text form of order_id; absent when missing or empty
    QString patient;                // text form; absent reads as empty
    QString code;
    std::optional<QString> sample; // text form, when present
    OrderStatus status;
    // since parsed strictly as an ISO 8601 date-time, in local time; absent when it is none.
    std::optional<QDateTime> since;

    static WorklistOrder fromJson(const Json& value);

    // Where its sample stands: drawn (there is a sample), in analysis (preparing or dispatched
    // without one) or not drawn yet.
    enum class SampleState { drawn, inAnalysis, notDrawn };
    SampleState sampleState() const;

    bool operator==(const WorklistOrder&) const = default;
};

// A test with the orders that wait for it.
struct WorklistGroup {
    QString test;       // text form
    QString sampleType; // text form; empty when absent
    std::vector<WorklistOrder> orders;

    bool operator==(const WorklistGroup&) const = default;
};

// The laboratory's worklist. Lists are read leniently: a list that is missing or no list reads
// as empty, and its entries that are no objects are left out.
struct Worklist {
    std::vector<WorklistGroup> groups; // data
    std::vector<WorklistOrder> unknown;

    bool empty() const { return groups.empty() && unknown.empty(); }

    // Any value reads: a value that is no object is an empty worklist.
    static Worklist fromJson(const Json& value);

    bool operator==(const Worklist&) const = default;
};

} // namespace zuvo
