#include "core/src/models/deliveries.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/market_answers.h"

namespace zuvo {

QList<Courier> couriersOf(const Json& answer) {
    QList<Courier> couriers;
    try {
        for (const Json& row : objectList(answer, "data")) {
            if (const std::optional<qint64> id = lenientInt(row, "user_id")) {
                const Json* name = field(row, "name");
                couriers.append({*id, name ? textForm(*name) : QString()});
            }
        }
    } catch (const RecordError&) {
        return {};
    }
    return couriers;
}

Deliveries Deliveries::fromJson(const Json& answer) {
    Deliveries deliveries;
    deliveries.cashToday = looseNumber(field(answer, "cash_today"));
    for (const Json& row : objectList(answer, "data"))
        deliveries.orders.append(Order::fromJson(row));
    return deliveries;
}

} // namespace zuvo
