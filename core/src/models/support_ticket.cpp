/*
 * Collects support messages from an answer entry by entry, passing over what does not fit instead
 * of failing the whole list.
 */
#include "core/src/models/support_ticket.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

QList<SupportTicket> supportTicketsOf(const Json& answer) {
    QList<SupportTicket> tickets;
    const Json* data = field(answer, "data");
    if (!data || !data->is_array())
        return tickets;
    for (const Json& entry : *data) {
        if (!entry.is_object())
            continue;
        // Uses find rather than field, so a null topic or body still goes through textForm. The
        // reply below uses field, which leaves a null reply absent.
        const auto text = [&](std::string_view key) {
            const auto found = entry.find(key);
            return found == entry.end() ? QString() : textForm(*found);
        };
        SupportTicket ticket{text("topic"), text("body"), std::nullopt};
        if (const Json* reply = field(entry, "reply"))
            ticket.reply = textForm(*reply);
        tickets.append(std::move(ticket));
    }
    return tickets;
}

} // namespace zuvo
