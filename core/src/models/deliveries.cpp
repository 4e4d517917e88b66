#include "core/src/models/deliveries.h"

#include "core/src/json/json_list.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/market_answers.h"

#include <algorithm>

namespace zuvo {

namespace {

const char* const kNotAList = "\"data\" must be a list";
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
        return {};
    }
    return couriers;
}

Deliveries Deliveries::fromJson(Json answer) {
    Deliveries deliveries;
    deliveries.cashToday = looseNumber(field(answer, "cash_today"));
    if (!field(answer, "data"))
        return deliveries;
    // Every row is checked before any is read, as objectList does; each is then moved into its
    // order rather than copied.
    Json& data = answer["data"];
    if (!data.is_array())
        throw RecordError(kNotAList);
    if (!std::ranges::all_of(data, &Json::is_object))
        throw RecordError(kNotObjects);
    deliveries.orders.reserve(qsizetype(data.size()));
    for (Json& row : data)
        deliveries.orders.append(Order::fromJson(std::move(row)));
    return deliveries;
}

Deliveries Deliveries::fromList(ListRead<Order> list) {
    Deliveries deliveries;
    deliveries.cashToday = looseNumber(field(list.rest, "cash_today"));
    if (list.firstNonObject)
        throw RecordError(kNotObjects);
    if (list.failure)
        std::rethrow_exception(list.failure);
    deliveries.orders = std::move(list.records);
    return deliveries;
}

} // namespace zuvo
