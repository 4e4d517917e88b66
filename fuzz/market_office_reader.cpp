// The delivery zones, the data sets and an import's review.
#include "core/src/models/market_office.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

// Gives one input to three readers in turn. Each may refuse it with a RecordError without stopping
// the next, so a single input can exercise one, two or all of them.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<QList<DeliveryZone>> zones;
    if (readsOrRefuses([&] { zones = deliveryZonesOf(*input); })) {
        checkCopyEqual(*zones);
        for (const DeliveryZone& zone : *zones)
            FUZZ_CHECK(std::isfinite(zone.fee) && std::isfinite(zone.minOrder));
    }
    std::optional<QList<DataSet>> sets;
    if (readsOrRefuses([&] { sets = dataSetsOf(*input); }))
        checkCopyEqual(*sets);
    std::optional<ImportReview> review;
    if (readsOrRefuses([&] { review = importReviewOf(*input); })) {
        // Compared before saved() is called, whose result is dropped: that call only has to return
        // without an exception.
        checkCopyEqual(*review);
        (void)review->saved();
    }
    return 0;
}
