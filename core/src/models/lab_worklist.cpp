/*
 * Builds the laboratory's worklist from a server answer, dropping what has the wrong shape instead
 * of failing. Worklist::fromJson walks the groups under data, and ordersAt reads the orders of
 * each group and the separate unknown list through the same WorklistOrder::fromJson.
 */
#include "core/src/models/lab_worklist.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

// The objects of the list under key, in order.
std::vector<const Json*> objectsAt(const Json& obj, std::string_view key) {
    // The pointers refer into obj, so they are valid only while obj lives unchanged.
    std::vector<const Json*> objects;
    const Json* list = field(obj, key);
    if (!list || !list->is_array())
        return objects;
    for (const Json& entry : *list)
        if (entry.is_object())
            objects.push_back(&entry);
    return objects;
}

std::vector<WorklistOrder> ordersAt(const Json& obj, std::string_view key) {
    std::vector<WorklistOrder> orders;
    for (const Json* row : objectsAt(obj, key))
        orders.push_back(WorklistOrder::fromJson(*row));
    return orders;
}

std::optional<QDateTime> strictDateTime(const Json& row, std::string_view key) {
    const Json* value = field(row, key);
    if (!value || !value->is_string())
        return std::nullopt;
    // A text with an offset is converted to local time, so 10:00Z becomes 13:00 at UTC+3; one
    // without an offset is already taken as local.
    const QDateTime at =
        QDateTime::fromString(toQString(value->get<std::string>()), Qt::ISODateWithMs);
    if (!at.isValid())
        return std::nullopt;
    return at.toLocalTime();
}

} // namespace

WorklistOrder WorklistOrder::fromJson(const Json& value) {
    WorklistOrder order;
    // An empty order_id counts as absent, unlike sample below, where an empty text is still a
    // present sample.
    if (const QString id = textOf(value, "order_id"); !id.isEmpty())
        order.orderId = id;
    order.patient = textOf(value, "patient");
    order.code = textOf(value, "code");
    if (const Json* sample = field(value, "sample"))
        order.sample = textForm(*sample);
    order.status = OrderStatus::parse(textOf(value, "status"));
    order.since = strictDateTime(value, "since");
    return order;
}

WorklistOrder::SampleState WorklistOrder::sampleState() const {
    // A present sample decides before the status does: a preparing order with a sample is drawn,
    // not inAnalysis.
    if (sample)
        return SampleState::drawn;
    if (status == OrderStatus::preparing || status == OrderStatus::dispatched)
        return SampleState::inAnalysis;
    return SampleState::notDrawn;
}

Worklist Worklist::fromJson(const Json& value) {
    Worklist worklist;
    for (const Json* group : objectsAt(value, "data"))
        worklist.groups.push_back(
            {textOf(*group, "test"), textOf(*group, "sample_type"), ordersAt(*group, "orders")});
    worklist.unknown = ordersAt(value, "unknown");
    return worklist;
}

} // namespace zuvo
