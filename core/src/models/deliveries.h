#pragma once

#include "core/src/json/json.h"
#include "core/src/json/json_list.h"
#include "core/src/models/order.h"

#include <QtCore/QList>
#include <QtCore/QString>

namespace zuvo {

// One of the facility's couriers, as the assignment list offers it.
struct Courier {
    qint64 userId = 0;
    QString name; // the text form of `name`; "" when missing
    bool operator==(const Courier&) const = default;
};

// The couriers under "data", in the server's order. A row without a lenient integer `user_id`
// cannot be chosen and is left out; a list of another shape reads as no courier.
QList<Courier> couriersOf(const Json& answer);

// The signed-in member's own deliveries with the cash held today.
struct Deliveries {
    double cashToday = 0; // `cash_today` by its text form; a value that does not read counts as 0
    QList<Order> orders;  // `data`, in the server's order; absent or null reads as none

    // A row that is not an order fails the reading, as a list of orders does elsewhere.
    static Deliveries fromJson(Json answer);
    // The same from the answer's orders read apart (ApiClient::getListRead).
    static Deliveries fromList(ListRead<Order> list);
    bool operator==(const Deliveries&) const = default;
};

} // namespace zuvo
