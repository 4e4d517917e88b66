// labTestsOf and every key of a catalogue row, as the catalogue, result entry, quality control
// and the panels read them.
#include "core/src/models/lab_test.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

namespace {

void readAll(const LabTest& test) {
    checkCopyEqual(test);
    if (const std::optional<qint64> id = test.id())
        FUZZ_CHECK(!test.idText().isEmpty() && !test.sentId().is_null());
    else
        (void)test.sentId();
    (void)test.name();
    for (const auto& text : {test.unit(), test.refLow(), test.refHigh(), test.criticalLow(),
                             test.criticalHigh(), test.price(), test.finalPrice()})
        (void)text;
    (void)test.expected();
    (void)test.code();
    (void)test.aliases();
    FUZZ_CHECK(std::isfinite(test.discountPercent()));
    (void)test.discountText();
    (void)test.available();
    const std::vector<LabTest::Range> ranges = test.ranges();
    FUZZ_CHECK(test.rangeList().is_array() && test.rangeList().size() == ranges.size());
    const LabTest::EditedRanges at = test.editedRanges();
    if (at.women) {
        FUZZ_CHECK(*at.women < ranges.size());
        FUZZ_CHECK(ranges[*at.women].isMap && !ranges[*at.women].ageMax);
        FUZZ_CHECK(ranges[*at.women].sex == LabTest::Range::Sex::Female);
    }
    if (at.children) {
        FUZZ_CHECK(*at.children < ranges.size());
        FUZZ_CHECK(ranges[*at.children].isMap && ranges[*at.children].ageMax);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    // Any value reads as one row; the list under data reads or is refused.
    readAll(LabTest(*input));
    std::vector<LabTest> tests;
    if (readsOrRefuses([&] { tests = labTestsOf(*input); }))
        for (const LabTest& test : tests) {
            FUZZ_CHECK(test.json().is_object());
            readAll(test);
        }
    return 0;
}
