// The shift and panel answers: the open shift, the last shifts, a closing's difference, the
// test panels and the catalogue's tests a new panel can hold.
#include "core/src/models/market_answers.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    if (const std::optional<OpenShift> open = openShiftOf(*input)) {
        FUZZ_CHECK(std::isfinite(open->opening) && std::isfinite(open->expected));
        checkCopyEqual(*open);
    }
    // The last shifts never refuse: a list of another shape is none.
    const QList<PastShift> shifts = pastShiftsOf(*input);
    checkCopyEqual(shifts);
    for (const PastShift& shift : shifts)
        FUZZ_CHECK(shift.difference || shift.differenceValue == 0);
    double difference = 0;
    if (readsOrRefuses([&] { difference = closingDifference(*input); }))
        FUZZ_CHECK(std::isfinite(difference));
    std::optional<QList<TestPanel>> panels;
    if (readsOrRefuses([&] { panels = testPanelsOf(*input); })) {
        checkCopyEqual(*panels);
        for (const TestPanel& panel : *panels)
            FUZZ_CHECK(panel.testCount >= 0 && (!panel.price || std::isfinite(*panel.price)));
    }
    std::vector<LabTest> tests;
    if (readsOrRefuses([&] { tests = labTestsOf(*input); })) {
        const QList<PanelChoice> choices = panelChoicesOf(tests);
        checkCopyEqual(choices);
        FUZZ_CHECK(choices.size() <= qsizetype(tests.size()));
    }
    return 0;
}
