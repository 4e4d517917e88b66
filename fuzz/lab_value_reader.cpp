// LabValue::listFrom over the rows of a values answer, and LabSample over the same rows.
#include "core/src/models/lab_sample.h"
#include "core/src/models/lab_value.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::vector<Json> rows;
    if (!readsOrRefuses([&] { rows = objectList(*input, "data"); }))
        return 0;
    const std::vector<LabValue> values = LabValue::listFrom(rows);
    FUZZ_CHECK(values.size() == rows.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        const LabValue& value = values[i];
        checkCopyEqual(value);
        FUZZ_CHECK(value == LabValue::fromJson(rows[i]));
        // A known flag is never kept as another; an unknown one keeps its text.
        FUZZ_CHECK(value.flag == valueFlagOf(value.flagText));
        FUZZ_CHECK(!value.antibiotics || value.culture);
    }
    for (const LabSample& sample : LabSample::listFrom(rows)) {
        checkCopyEqual(sample);
        FUZZ_CHECK(sample.status == sampleStatusOf(sample.statusText));
    }
    return 0;
}
