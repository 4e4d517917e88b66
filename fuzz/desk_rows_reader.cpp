// The desk's patient lookup, previous visits, saved order and the company keys it reads, and the
// order that names a patient and a company by the ids their rows sent.
#include "core/src/models/desk_records.h"
#include "core/src/repositories/lab_office_inputs.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    for (const DeskPatient& patient : deskPatientsOf(*input))
        checkCopyEqual(patient);
    checkCopyEqual(DeskPatient::fromJson(*input));

    std::vector<Json> rows;
    if (input->is_array())
        for (const Json& row : *input)
            if (row.is_object())
                rows.push_back(row);
    for (const DeskVisit& visit : deskVisitsOf(rows))
        checkCopyEqual(visit);

    // The saved order must carry an integer id; the rest always reads.
    readsOrRefuses([&] { checkCopyEqual(DeskSavedOrder::fromJson(*input)); });

    checkCopyEqual(DeskVisitTexts::fromJson(*input));
    (void)desk_company::sentId(*input);
    (void)desk_company::name(*input);
    FUZZ_CHECK(std::isfinite(desk_company::discountPercent(*input)));
    FUZZ_CHECK(std::isfinite(desk_company::coverPercent(*input)));
    (void)desk_company::id(*input);
    (void)desk_company::grades(*input);
    (void)desk_company::requiresLetter(*input);
    (void)desk_company::terms(*input);

    const Json order = bodyOf(DeskOrderInput{.patient = DeskPatient::fromJson(*input).id,
                                             .companyId = desk_company::sentId(*input)});
    FUZZ_CHECK(order.is_object() && order.contains("patient_id") && order.contains("company_id"));
    return 0;
}
