/*
 * Reads the contract and prescription maps of an order into plain structs for display. Percentages
 * that do not read become 0, and prescription items are reduced to their texts.
 */
#include "core/src/models/order_maps.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

OrderContract OrderContract::fromJson(const Json& contract) {
    OrderContract c;
    c.name = textOf(contract, "name");
    c.memberNo = textOf(contract, "member_no");
    // Kept apart from the plain texts because a grade that was not sent must stay distinguishable
    // from an empty one.
    if (const Json* grade = field(contract, "grade"))
        c.grade = textForm(*grade);
    c.note = textOf(contract, "note");
    c.discountPercent = lenientDouble(contract, "discount_percent").value_or(0);
    c.coverPercent = lenientDouble(contract, "cover_percent").value_or(0);
    return c;
}

EPrescription EPrescription::fromJson(const Json& prescription) {
    EPrescription p;
    p.doctor = textOf(prescription, "doctor");
    p.clinic = textOf(prescription, "clinic");
    p.code = textOf(prescription, "code");
    p.date = textOf(prescription, "date");
    p.notes = textOf(prescription, "notes");
    const Json* items = field(prescription, "items");
    if (items && items->is_array()) {
        for (const Json& item : *items) {
            if (!item.is_object())
                continue;
            QStringList parts;
            for (const char* key : {"name", "dose", "frequency", "duration", "instructions"}) {
                const Json* value = field(item, key);
                if (value && value->is_string() && !value->get<std::string>().empty())
                    parts.append(toQString(value->get<std::string>()));
            }
            // An object with none of these texts still adds an empty list. {"name": "A", "dose":
            // "", "duration": "5 days"} gives ["A", "5 days"], so a text's position does not tell
            // which key it came from.
            p.items.append(parts);
        }
    }
    return p;
}

} // namespace zuvo
