#pragma once

#include "core/src/models/crm_lead.h"
#include "core/src/models/supplies.h"
#include "core/src/repositories/crm_repository.h"
#include "core/src/repositories/supplies_repository.h"
#include "kit/state/provider_container.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <memory>
#include <optional>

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

// The texts of the stock's rows and sheets.
// A figure, formatted once for the many rows that share it (UI thread only, as Fmt).
QString numberText(qint64 value);
QString batchName(const std::optional<QString>& batchNo);
// A day as the rows write it; empty when there is none.
QString dayText(const std::optional<QDate>& day);

// What the stock's forms take as typed. A refusal of a form's submit step is thrown as an
// ApiException, which the form shows in red inside it.
[[noreturn]] void refuse(const QString& message);
QString quantityRefusal();
// A quantity: a whole number above 0; absent otherwise.
std::optional<qint64> typedQuantity(const QString& text);
// An expiry typed as an ISO 8601 date, with or without a time; the outer absent when the text is
// not one, the inner when nothing was typed.
std::optional<std::optional<QDate>> typedExpiry(const QString& text);
// A reorder level: none when left empty; refused when it does not read.
std::optional<qint64> typedLevel(const QString& text);

} // namespace zuvo::stock_data
