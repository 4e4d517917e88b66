// Patient::fromJson and its summary.
#include "core/src/models/patient.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<Patient> patient;
    // Everything below needs a patient, so a refusal ends the run here.
    if (!readsOrRefuses([&] { patient = Patient::fromJson(*input); }))
        return 0;
    checkCopyEqual(*patient);
    FUZZ_CHECK(!patient->relationLabel().isEmpty() || patient->relation.isEmpty());
    const QString summary = patient->summary();
    // An implication: a patient who is self and has an age must give a summary. In the other cases
    // an empty summary passes.
    FUZZ_CHECK(!patient->isSelf() || !patient->age || !summary.isEmpty());
    return 0;
}
