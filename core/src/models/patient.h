#pragma once

#include "core/src/models/model_readers.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zuvo {

// A patient profile of an account: the holder (relation self) or a relative.
struct Patient {
    qint64 id = 0;
    // self, child, parent, spouse, sibling, other or another text.
    QString relation = QStringLiteral("self");
    QString name;
    std::optional<QString> gender; // male, female or another text
    std::optional<QString> birthDate;
    std::optional<qint64> age;
    std::optional<QString> bloodType;
    QStringList allergies;
    QStringList chronicConditions;
    QStringList surgeries;
    QStringList currentMedications;
    std::optional<QString> emergencyPhone;

    bool isSelf() const;
    // The Arabic label of the relation; any other relation shows its own text.
    QString relationLabel() const;
    // Relation (unless self), age, gender, joined with " · "; empty when none applies.
    QString summary() const;

    static Patient fromJson(const Json& value);

    bool operator==(const Patient&) const = default;
};

} // namespace zuvo
