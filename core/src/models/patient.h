#pragma once

#include "core/src/json/json.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace zuvo {

// A patient profile: the account holder or a relative.
struct Patient {
    qint64 id = 0;
    QString relation = QStringLiteral("self");
    QString name;
    std::optional<QString> gender;
    std::optional<QString> birthDate;
    std::optional<qint64> age;
    std::optional<QString> bloodType;
    QStringList allergies;
    QStringList chronicConditions;
    QStringList surgeries;
    QStringList currentMedications;
    std::optional<QString> emergencyPhone;

    static Patient fromJson(const Json& obj);

    bool operator==(const Patient&) const = default;
};

} // namespace zuvo
