// ProviderProfile::fromJson.
#include "core/src/models/provider_profile.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<ProviderProfile> profile;
    // A refusal is as good an end as a profile. Only a profile that was read is dereferenced, as
    // the optional stays empty otherwise.
    if (readsOrRefuses([&] { profile = ProviderProfile::fromJson(*input); }))
        checkCopyEqual(*profile);
    return 0;
}
