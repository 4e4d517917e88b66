// Worklist::fromJson with each order's sample state.
#include "core/src/models/lab_worklist.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

namespace {

// Shared by the orders in groups and the unknown ones. An absent time or id is accepted, but an
// invalid time or an empty id is not.
void checkOrder(const WorklistOrder& order) {
    FUZZ_CHECK(!order.since || order.since->isValid());
    FUZZ_CHECK(!order.orderId || !order.orderId->isEmpty());
    const WorklistOrder::SampleState state = order.sampleState();
    // Holds in both directions: an order with a sample must be drawn, and one without a sample
    // must be in some other state.
    FUZZ_CHECK((state == WorklistOrder::SampleState::drawn) == order.sample.has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    // Any value reads: a worklist never refuses its answer.
    const Worklist worklist = Worklist::fromJson(*input);
    checkCopyEqual(worklist);
    for (const WorklistGroup& group : worklist.groups)
        for (const WorklistOrder& order : group.orders)
            checkOrder(order);
    for (const WorklistOrder& order : worklist.unknown)
        checkOrder(order);
    return 0;
}
