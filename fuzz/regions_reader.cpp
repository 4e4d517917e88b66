// readServerLocations: the answer of GET /regions.
#include "core/src/locations/server_locations.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    const std::optional<ServerLocations> lists = readServerLocations(*input);
    if (!lists)
        return 0;
    // "No locations" has one form only, the absent optional handled above; an empty map must not
    // come back.
    FUZZ_CHECK(!lists->empty());
    // Likewise a governorate without cities has to be left out, not listed with nothing to choose.
    for (const auto& [governorate, cities] : *lists)
        FUZZ_CHECK(!cities.isEmpty());
    return 0;
}
