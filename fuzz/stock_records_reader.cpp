// The supplies, their batches and report, and the sales leads with their statistics and import.
#include "core/src/models/crm_lead.h"
#include "core/src/models/supplies.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<QList<Supply>> supplies;
    // The outcome is kept because the second read below must end the same way.
    const bool suppliesRead = readsOrRefuses([&] { supplies = suppliesOf(*input); });
    // Moved out of the answer, the same supplies or the same refusal.
    std::optional<QList<Supply>> moved;
    // Json(*input) makes a temporary copy, which the reader may take apart. The input itself stays
    // whole for the readers that follow.
    FUZZ_CHECK(readsOrRefuses([&] { moved = suppliesOf(Json(*input)); }) == suppliesRead);
    // Compares the optionals, not just the lists: after two refusals both are empty and equal,
    // after two reads the supplies must match.
    FUZZ_CHECK(moved == supplies);
    if (suppliesRead) {
        checkCopyEqual(*supplies);
        // The getters whose results are dropped are called only to run them on odd values; what
        // they return is not judged.
        for (const Supply& supply : *supplies) {
            (void)supply.name();
            (void)supply.minQty();
            (void)supply.stock();
            // A unit is either absent or has text, so a caller that finds one can show it without
            // a second test.
            FUZZ_CHECK(!supply.unit() || !supply.unit()->isEmpty());
            (void)supply.note();
            (void)supply.unitText();
        }
    }
    std::optional<QList<SupplyBatch>> batches;
    if (readsOrRefuses([&] { batches = supplyBatchesOf(*input); }))
        for (const SupplyBatch& batch : *batches) {
            // An expiry date that can't be used must come out absent, not as an invalid QDate.
            FUZZ_CHECK(!batch.expiresOn() || batch.expiresOn()->isValid());
            (void)batch.qty();
        }
    std::optional<SuppliesReport> report;
    if (readsOrRefuses([&] { report = suppliesReportOf(*input); })) {
        checkCopyEqual(*report);
        for (const ReportBatch& batch : report->expired)
            FUZZ_CHECK(!batch.expiresOn() || batch.expiresOn()->isValid());
        // Feeds the stock and minimum quantities as read into addedCounts, so the sum meets
        // whatever values the report let through.
        for (const LowSupply& low : report->lowStock)
            (void)addedCounts(low.stock(), low.minQty());
    }
    readsOrRefuses([&] { (void)newRecordId(*input); });
    std::optional<QList<CrmLead>> leads;
    // The leads get the same double read as the supplies, once from the shared input and once from
    // a temporary copy.
    const bool leadsRead = readsOrRefuses([&] { leads = crmLeadsOf(*input); });
    std::optional<QList<CrmLead>> movedLeads;
    FUZZ_CHECK(readsOrRefuses([&] { movedLeads = crmLeadsOf(Json(*input)); }) == leadsRead);
    FUZZ_CHECK(movedLeads == leads);
    if (leadsRead)
        for (const CrmLead& lead : *leads)
            FUZZ_CHECK(!lead.campaign() || !lead.campaign()->isEmpty());
    std::optional<CrmStats> stats;
    if (readsOrRefuses([&] { stats = crmStatsOf(*input); })) {
        checkCopyEqual(*stats);
        (void)stats->booked();
    }
    std::optional<LeadImport> imported;
    if (readsOrRefuses([&] { imported = leadImportOf(*input); }))
        checkCopyEqual(*imported);
    return 0;
}
