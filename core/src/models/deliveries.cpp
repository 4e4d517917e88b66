/*
 * Reads the couriers to choose from and a member's own deliveries with the cash held. A malformed
 * courier list is tolerated, while a bad delivery row fails the read. Deliveries come from a whole
 * answer or from a ListRead whose orders are already read, and both ways fill the same two fields.
 */
#include "core/src/models/deliveries.h"

#include "core/src/json/json_list.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/market_answers.h"
#include "core/src/models/taken_list.h"

namespace zuvo {

namespace {

const char* const kNotObjects = "\"data\" must be a list of objects";

} // namespace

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
        // Drops couriers already appended too, so a failed read gives no partial list.
        return {};
    }
    return couriers;
}

Deliveries Deliveries::fromJson(Json answer) {
    Deliveries deliveries;
    // Must precede takeObjectList, which is given answer by move.
    deliveries.cashToday = looseNumber(field(answer, "cash_today"));
    deliveries.orders = readAll<decltype(deliveries.orders)>(
        takeObjectList(std::move(answer), "data"),
        [](Json&& row) { return Order::fromJson(std::move(row)); });
    return deliveries;
}

Deliveries Deliveries::fromList(ListRead<Order> list) {
    Deliveries deliveries;
    deliveries.cashToday = looseNumber(field(list.rest, "cash_today"));
    // A row that is no object is reported ahead of an order that failed to read.
    if (list.firstNonObject)
        throw RecordError(kNotObjects);
    if (list.failure)
        std::rethrow_exception(list.failure);
    deliveries.orders = std::move(list.records);
    return deliveries;
}

} // namespace zuvo
