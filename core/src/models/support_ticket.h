#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

// One message to the platform's support, as the list gives it.
struct SupportTicket {
    QString topic;                // a topic key, or any text the server holds; "" when missing
    QString body;                 // "" when missing
    std::optional<QString> reply; // absent (or null) while unanswered
    bool operator==(const SupportTicket&) const = default;
};

// The tickets under "data", in order. Read leniently: an absent list, or one of another shape,
// reads as empty; entries that are not objects are left out; every value is taken by its text
// form.
QList<SupportTicket> supportTicketsOf(const Json& answer);

} // namespace zuvo
