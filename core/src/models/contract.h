#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

// A grade of membership of a contract, its texts as the server wrote them.
struct ContractGrade {
    QString name;  // the text form of `name`, empty when absent
    QString cover; // the text form of `cover_percent`, empty when absent
    bool operator==(const ContractGrade&) const = default;
};

// A company, syndicate or insurer under contract with the laboratory. Percentages keep the text
// the server sent (10 -> "10", 12.5 -> "12.5"), so the list and the form show them as received.
struct Contract {
    std::optional<qint64> id; // without it the form adds a new contract
    QString name;
    // Only `is_active` exactly true is in force: the list and the form read it alike, so an
    // edit never turns a suspended contract on by itself.
    bool active = false;
    std::optional<QString> discount; // text form of `discount_percent`
    double discountValue = 0;        // that value read as a number, 0 when it does not read
    std::optional<QString> cover;    // text form of `cover_percent`
    QList<ContractGrade> grades;     // in order; a list of another shape reads as none
    bool requiresLetter = false;     // exactly true
    std::optional<QString> terms;    // text form of `terms`
    double balance = 0;              // read as a number, 0 when it does not read

    static Contract fromJson(const Json& row);
    bool operator==(const Contract&) const = default;
};

// A contract as its form saves it, the keys in this order: name, discount_percent,
// cover_percent, terms (null when absent), requires_letter, is_active and grades (each its name
// and cover_percent; an empty list when there is none).
struct ContractFields {
    struct Grade {
        QString name;
        double cover = 0;
    };
    QString name;
    double discount = 0;
    double cover = 0;
    std::optional<QString> terms;
    bool requiresLetter = false;
    bool active = true;
    QList<Grade> grades;
};
Json bodyOf(const ContractFields& fields);

// The contracts under data, in the server's order. An answer without a data list fails with
// RecordError, and so does a row that is not an object.
QList<Contract> contractsOf(const Json& answer);

} // namespace zuvo
