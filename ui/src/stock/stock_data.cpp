/*
 * Loads the data of the stock and leads pages through providers, and holds the small helpers that
 * write its texts and read what is typed into its forms. Each provider is keyed by its repository,
 * alone or with an id or filters, and the key carries the repository that the load then calls.
 */
#include "ui/src/stock/stock_data.h"

#include "core/src/api/api_exception.h"
#include "core/src/fmt/day_month_year.h"
#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/json/record_reader.h"

#include <QtCore/QHash>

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

using namespace Qt::Literals::StringLiterals;

QString numberText(qint64 value) {
    static QHash<qint64, QString> written;
    if (const auto found = written.constFind(value); found != written.constEnd())
        return *found;
    // Holds at most 4097 figures: the insert that follows can pass 4096 by one, and the next new
    // figure empties the cache first. Callers get copies, so emptying it costs them nothing.
    if (written.size() > 4096)
        written.clear();
    return *written.insert(value, Fmt::n(double(value)));
}

QString batchName(const std::optional<QString>& batchNo) {
    return batchNo.value_or(u"بدون رقم"_s);
}

QString dayText(const std::optional<QDate>& day) {
    return day ? fmtDayMonthYear(day->startOfDay()) : QString();
}

void refuse(const QString& message) {
    throw ApiException(message);
}

QString quantityRefusal() {
    return u"اكتب كمية صحيحة."_s;
}

std::optional<qint64> typedQuantity(const QString& text) {
    const std::optional<qint64> qty = wholeNumber(text);
    if (!qty || *qty <= 0)
        return std::nullopt;
    return qty;
}

std::optional<std::optional<QDate>> typedExpiry(const QString& text) {
    const QString typed = text.trimmed();
    // Spelled out because std::nullopt here would mean a text that does not read, not an absent
    // expiry.
    if (typed.isEmpty())
        return std::optional<QDate>();
    const std::optional<QDateTime> when = lenientDate(Json(toStd(typed)));
    if (!when)
        return std::nullopt;
    // A time typed after the date is dropped.
    return std::optional<QDate>(when->date());
}

std::optional<qint64> typedLevel(const QString& text) {
    if (isBlank(text))
        return std::nullopt;
    const std::optional<qint64> level = wholeNumber(text);
    // refuse never returns, so the level given back below is present.
    if (!level)
        refuse(u"اكتب حد الطلب عددًا صحيحًا."_s);
    return level;
}

} // namespace zuvo::stock_data
