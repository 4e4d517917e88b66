/*
 * Reads delivery zones, exportable data sets and import results from server answers. Each reader
 * first demands the outer shape of data, failing with RecordError when it is wrong, and then reads
 * the inner keys leniently, so a bad key costs only its own field. Amounts of a zone are kept both
 * as numbers and as the text that was sent.
 */
#include "core/src/models/market_office.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/market_answers.h"
#include "core/src/models/supplies.h"

namespace zuvo {

QList<DeliveryZone> deliveryZonesOf(const Json& answer) {
    QList<DeliveryZone> zones;
    for (const Json& row : dataRows(answer)) {
        DeliveryZone zone;
        zone.id = lenientInt(row, "id");
        zone.city = textOf(row, "city");
        if (const Json* area = field(row, "area"))
            zone.area = textForm(*area);
        // An unreadable fee gives 0 here while feeText still shows what was sent, so 0 alone does
        // not prove a free delivery.
        zone.fee = looseNumber(field(row, "fee"));
        zone.feeText = textOf(row, "fee");
        zone.minOrder = looseNumber(field(row, "min_order"));
        zone.minOrderText = textOf(row, "min_order");
        if (const Json* minutes = field(row, "minutes"))
            zone.minutes = textForm(*minutes);
        zone.active = isExactlyTrue(row, "is_active");
        zones.append(std::move(zone));
    }
    return zones;
}

QList<DataSet> dataSetsOf(const Json& answer) {
    QList<DataSet> sets;
    // Stricter than dataRows, which takes a missing data as no rows: here a missing list is an
    // error.
    for (const Json& row : requireObjectList(answer, "data")) {
        DataSet set;
        set.key = textOf(row, "key");
        set.label = textOf(row, "label");
        // A missing or malformed columns leaves the set in the result with no columns.
        if (const Json* columns = field(row, "columns"); columns && columns->is_array())
            for (const Json& column : *columns)
                if (column.is_object())
                    set.columns.append(
                        {textOf(column, "header"), isExactlyTrue(column, "required")});
        set.canImport = isExactlyTrue(row, "import");
        set.dated = isExactlyTrue(row, "dated");
        sets.append(std::move(set));
    }
    return sets;
}

// Takes only the created and updated counts; skipped lines and refused ones have no part in it.
qint64 ImportReview::saved() const {
    return addedCounts(created, updated);
}

ImportReview importReviewOf(const Json& answer) {
    const std::optional<Json> data = looseObject(answer, "data");
    if (!data)
        throw RecordError("the import's answer has no data object");
    ImportReview review;
    review.rows = wholeCount(*data, "rows");
    review.created = wholeCount(*data, "created");
    review.updated = wholeCount(*data, "updated");
    review.skipped = wholeCount(*data, "skipped");
    // Optional, unlike data itself: without a list of errors the review simply has none.
    if (const Json* errors = field(*data, "errors"); errors && errors->is_array())
        for (const Json& error : *errors)
            if (error.is_object())
                review.errors.append({textOf(error, "line"), textOf(error, "message")});
    return review;
}

} // namespace zuvo
