#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zuvo {

// What the order's `contract` map shows. Texts are the values' text forms, empty when missing.
struct OrderContract {
    QString name;
    QString memberNo;
    std::optional<QString> grade; // present whenever the key is
    QString note;
    double discountPercent = 0; // `discount_percent` as a number, 0 when it does not read
    double coverPercent = 0;

    static OrderContract fromJson(const Json& contract);
    bool operator==(const OrderContract&) const = default;
};

// What the order's electronic `prescription` map shows.
struct EPrescription {
    QString doctor;
    QString clinic;
    QString code;
    QString date;
    QString notes;
    // Per object of `items`, its non-empty string texts among name, dose, frequency, duration
    // and instructions, in that order; other entries are skipped.
    QList<QStringList> items;

    static EPrescription fromJson(const Json& prescription);
    bool operator==(const EPrescription&) const = default;
};

} // namespace zuvo
