// labTestsOf and every key of a catalogue row, as the catalogue, result entry, quality control
// and the panels read them, and the save of an edited row, which keeps what it does not know.
#include "core/src/models/lab_test.h"
#include "core/src/repositories/lab_office_inputs.h"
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

// A save of the row keeps its ranges but the two the editor replaces, and adds those two.
void saveEdited(const LabTest& test) {
    const LabTestChanges changes{
        .edited = test,
        .children = LabTestChanges::ChildRange{qint64(12), {qint64(1), 2.5}},
        .women = LabTestChanges::Limits{std::nullopt, qint64(3)},
        .name = test.name(),
    };
    const Json ranges = rangesOf(changes);
    const LabTest::EditedRanges at = test.editedRanges();
    const std::size_t replaced = (at.women ? 1 : 0) + (at.children ? 1 : 0);
    FUZZ_CHECK(ranges.is_array() && ranges.size() == test.rangeList().size() - replaced + 2);
    FUZZ_CHECK(ranges.front().is_object() && ranges.back().is_object());
    FUZZ_CHECK(LabTest(Json::object({{"ranges", ranges}})).editedRanges().children == 0U);
    const Json body = bodyOf(changes);
    FUZZ_CHECK(body.is_object() && body.size() == 13);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    // Any value reads as one row; the list under data reads or is refused.
    readAll(LabTest(*input));
    saveEdited(LabTest(*input));
    std::vector<LabTest> tests;
    if (readsOrRefuses([&] { tests = labTestsOf(*input); }))
        for (const LabTest& test : tests) {
            FUZZ_CHECK(test.json().is_object());
            readAll(test);
        }
    return 0;
}
