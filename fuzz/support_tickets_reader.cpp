// supportTicketsOf: the tickets of the support screen. It never refuses an answer.
#include "core/src/models/support_ticket.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    const QList<SupportTicket> tickets = supportTicketsOf(*input);
    checkCopyEqual(tickets);
    const Json* list = field(*input, "data");
    FUZZ_CHECK(tickets.size() <= (list && list->is_array() ? qsizetype(list->size()) : 0));
    return 0;
}
