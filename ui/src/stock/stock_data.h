#pragma once

#include "core/src/models/crm_lead.h"
#include "core/src/models/supplies.h"
#include "core/src/repositories/crm_repository.h"
#include "core/src/repositories/supplies_repository.h"
#include "kit/state/provider_container.h"

#include <memory>

// What the supplies screen, the supply sheet and the leads screen load, each dropped when no
// screen watches it.
namespace zuvo::stock_data {

using Supplies = std::shared_ptr<SuppliesRepository>;
using Leads = std::shared_ptr<CrmRepository>;

struct BatchesKey {
    Supplies repo;
    qint64 supplyId = 0;
    bool operator==(const BatchesKey&) const = default;
};

// The leads of one pair of filters; an empty filter is all.
struct LeadsKey {
    Leads repo;
    QString source;
    QString status;
    bool operator==(const LeadsKey&) const = default;
};

extern const kit::AsyncProviderFamily<QList<Supply>, Supplies> suppliesProvider;
extern const kit::AsyncProviderFamily<SuppliesReport, Supplies> suppliesReportProvider;
extern const kit::AsyncProviderFamily<QList<SupplyBatch>, BatchesKey> batchesProvider;
extern const kit::AsyncProviderFamily<QList<CrmLead>, LeadsKey> crmLeadsProvider;
extern const kit::AsyncProviderFamily<CrmStats, Leads> crmStatsProvider;

} // namespace zuvo::stock_data
