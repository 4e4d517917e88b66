#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zuvo {

// A payment received from a company, its amount as the server sent it.
struct StatementPayment {
    QString amount;
    QString note;

    bool operator==(const StatementPayment&) const = default;
};

// An order a company shares in, its texts as the server sent them.
struct StatementOrder {
    QString patient;
    QString code;
    QString date;
    QString memberNo; // empty when the order has none
    // The test names; absent when the order came without its list.
    std::optional<QStringList> tests;
    QString share;

    static StatementOrder fromJson(const Json& value);

    bool operator==(const StatementOrder&) const = default;
};

// A company's statement: what it owes, has paid and still owes, its payments and its orders.
// Read leniently throughout: the server computes every figure and the page only shows them, so
// a value of the wrong kind reads as empty, an amount that is no number as 0, and a list entry
// that is no map is left out.
struct CompanyStatement {
    QString name;
    double owed = 0;
    double paid = 0;
    double balance = 0;
    QList<StatementPayment> payments;
    QList<StatementOrder> orders;

    // The map under the answer's data; an answer without it is an empty statement.
    static CompanyStatement fromAnswer(const Json& answer);

    bool operator==(const CompanyStatement&) const = default;
};

} // namespace zuvo
