// Facility::fromJson (the provider object of an order).
#include "core/src/models/facility.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    // Stays empty when the reader refuses, so it is dereferenced only after a read that succeeded;
    // exceptions other than RecordError escape as findings.
    std::optional<Facility> facility;
    if (readsOrRefuses([&] { facility = Facility::fromJson(*input); }))
        checkCopyEqual(*facility);
    return 0;
}
