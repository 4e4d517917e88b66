// ProviderDashboard::fromJson.
#include "core/src/models/provider_dashboard.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

// Input that is no JSON ends the run early; a RecordError from the reader counts as a refusal,
// which leaves no dashboard to compare.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<ProviderDashboard> dashboard;
    if (readsOrRefuses([&] { dashboard = ProviderDashboard::fromJson(*input); }))
        checkCopyEqual(*dashboard);
    return 0;
}
