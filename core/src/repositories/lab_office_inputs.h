#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// What the laboratory's screens send through LabOfficeRepository, as typed values; bodyOf writes
// each body with its keys in the web API's order.
namespace zuvo {

// A control run: test_id, level, value, then mean and sd together when it has a target.
struct QcRunInput {
    struct Target {
        double mean = 0;
        double sd = 0;
    };
    qint64 testId = 0;
    QString level;
    double value = 0;
    std::optional<Target> target;
};
Json bodyOf(const QcRunInput& run);

// A company's terms as the companies page saves them: name, discount_percent, cover_percent.
struct CompanyTerms {
    QString name;
    double discountPercent = 0;
    double coverPercent = 0;
};
Json bodyOf(const CompanyTerms& terms);

// A payment a company made: amount, then note only when there is one.
struct CompanyPayment {
    double amount = 0;
    std::optional<QString> note;
};
Json bodyOf(const CompanyPayment& payment);

// The result entry of an order: values (each test_id as the catalogue sent it, and the value
// text) and remove (the ids of the draft values taken back); both always go, either may be empty.
struct ValuesEntry {
    struct Value {
        Json testId;
        QString value;
    };
    QList<Value> values;
    QList<qint64> remove;
};
Json bodyOf(const ValuesEntry& entry);

// A culture report: test, growth, specimen, organism, count, notes (each null when absent) and
// antibiotics (each name and result, in order).
struct CultureReport {
    struct Sensitivity {
        QString name;
        QString result;
        bool operator==(const Sensitivity&) const = default;
    };
    QString test;
    bool growth = true;
    std::optional<QString> specimen;
    std::optional<QString> organism;
    std::optional<QString> count;
    std::optional<QString> notes;
    QList<Sensitivity> antibiotics;
    bool operator==(const CultureReport&) const = default;
};
Json bodyOf(const CultureReport& report);

} // namespace zuvo
