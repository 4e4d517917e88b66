#include "ui/src/stock/stock_data.h"

namespace zuvo::stock_data {

const kit::AsyncProviderFamily<QList<Supply>, Supplies> suppliesProvider{
    [](kit::Ref& ref, const Supplies& repo) { return repo->list(kit::early<QList<Supply>>(ref)); }};

const kit::AsyncProviderFamily<SuppliesReport, Supplies> suppliesReportProvider{
    [](kit::Ref&, const Supplies& repo) { return repo->report(); }};

const kit::AsyncProviderFamily<QList<SupplyBatch>, BatchesKey> batchesProvider{
    [](kit::Ref&, const BatchesKey& key) { return key.repo->batches(key.supplyId); }};

const kit::AsyncProviderFamily<QList<CrmLead>, LeadsKey> crmLeadsProvider{
    [](kit::Ref& ref, const LeadsKey& key) {
        return key.repo->leads(key.source, key.status, kit::early<QList<CrmLead>>(ref));
    }};

const kit::AsyncProviderFamily<CrmStats, Leads> crmStatsProvider{
    [](kit::Ref&, const Leads& repo) { return repo->stats(); }};

} // namespace zuvo::stock_data
