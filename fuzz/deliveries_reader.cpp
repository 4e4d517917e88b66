// couriersOf and Deliveries::fromJson: the courier choice and the member's own deliveries.
#include "core/src/models/deliveries.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    // The couriers never refuse: a list of another shape is no courier.
    const QList<Courier> couriers = couriersOf(*input);
    checkCopyEqual(couriers);
    std::optional<Deliveries> deliveries;
    if (readsOrRefuses([&] { deliveries = Deliveries::fromJson(*input); })) {
        FUZZ_CHECK(std::isfinite(deliveries->cashToday));
        checkCopyEqual(*deliveries);
    }
    return 0;
}
