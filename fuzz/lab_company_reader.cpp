// LabCompany::listFrom and LabReferrer::listFrom.
#include "core/src/models/lab_company.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    // Both lists are read from the same input, each under its own readsOrRefuses, so a refused
    // company list does not keep the referrers from being read.
    std::vector<LabCompany> companies;
    if (readsOrRefuses([&] { companies = LabCompany::listFrom(*input); }))
        for (const LabCompany& company : companies) {
            checkCopyEqual(company);
            // Needed beside the copy check, because an infinity equals its own copy.
            FUZZ_CHECK(std::isfinite(company.balance));
        }
    std::vector<LabReferrer> referrers;
    if (readsOrRefuses([&] { referrers = LabReferrer::listFrom(*input); }))
        for (const LabReferrer& referrer : referrers) {
            checkCopyEqual(referrer);
            FUZZ_CHECK(std::isfinite(referrer.total));
        }
    return 0;
}
