/*
 * Reads the owner's payroll, branch, account and report answers into structs. Small helpers each
 * fix one rule for missing or unreadable values: a plain figure becomes 0, money becomes none, and
 * a sent text keeps its form. The fromJson() readers combine them row by row. Payroll and branch
 * rows come through objectList(), while the report uses mapsUnder(), which skips what does not
 * fit, so a malformed report list costs only its own entries.
 */
#include "core/src/models/owner_records.h"

#include "core/src/json/record_reader.h"
#include "core/src/models/market_answers.h"

#include <cmath>

namespace zuvo {

namespace {

// The text form of a value that is present and not null.
std::optional<QString> sentText(const Json& row, std::string_view key) {
    const Json* value = field(row, key);
    // The explicit optional gives both branches a common type; a bare QString and std::nullopt
    // have none.
    return value ? std::optional<QString>(textForm(*value)) : std::nullopt;
}

// A suggestion worth offering: present and not zero.
std::optional<QString> suggestion(const Json& row, std::string_view key) {
    const Json* value = field(row, key);
    // The comparison is made on an optional. A value that does not read as a number is empty,
    // which differs from 0.0, so it is kept and shown as text; only a readable zero is dropped.
    if (!value || lenientDouble(*value) == 0.0)
        return std::nullopt;
    return textForm(*value);
}

// Used where absence needs no separate meaning: a missing key and a real 0 give the same figure.
double figure(const Json& row, std::string_view key) {
    return looseNumber(field(row, key));
}

bool isActive(const Json& row) {
    const Json* status = field(row, "status");
    // The type check must come first, because get_ref throws on a value that is not a string. The
    // match is exact, so "Active" or a missing status reads as not active.
    return status && status->is_string() && status->get_ref<const std::string&>() == "active";
}

// An absent key gives a figure with neither number nor text, which differs from a sent 0.
ReportFigure figureOf(const Json& row, std::string_view key) {
    const Json* value = field(row, key);
    return value ? ReportFigure::fromJson(*value) : ReportFigure{};
}

ReportMoney moneyOf(const Json& row, std::string_view key) {
    const Json* value = field(row, key);
    if (!value)
        return std::nullopt;
    const std::optional<double> amount = lenientDouble(*value);
    // Infinity and NaN are turned into none. A NaN would also make a report unequal to its own
    // copy, since NaN never equals itself. Unlike figure(), an unreadable amount stays distinct
    // from a real 0.
    return amount && std::isfinite(*amount) ? amount : std::nullopt;
}

// The list under key, its maps only; anything else reads as empty.
std::vector<const Json*> mapsUnder(const Json& obj, std::string_view key) {
    // The pointers refer to elements inside obj, so obj must outlive the result and stay
    // unmodified while it is used.
    std::vector<const Json*> maps;
    const Json* list = field(obj, key);
    if (list && list->is_array())
        for (const Json& element : *list)
            if (element.is_object())
                maps.push_back(&element);
    return maps;
}

// The keys of the map are the statuses themselves: {"pending": 3, "quoted": 1} gives two entries,
// pending with 3 and quoted with 1.
QList<StatusCount> countsOf(const Json& report, std::string_view key) {
    QList<StatusCount> counts;
    const Json* map = field(report, key);
    if (map && map->is_object())
        for (const auto& [status, count] : map->items())
            counts.append({toQString(status), ReportFigure::fromJson(count)});
    return counts;
}

double countOf(const Json& row, std::string_view key) {
    const Json* value = field(row, key);
    if (!value)
        return 0;
    // The whole-number reading has priority; the decimal one is tried only when it fails, and 0 is
    // left when neither works.
    if (const std::optional<qint64> whole = lenientInt(*value))
        return double(*whole);
    return lenientDouble(*value).value_or(0);
}

// The count parameter names the key to read, "invoices" for doctors and "qty" for items, so one
// reader serves both lists.
QList<ReportEntry> entriesOf(const Json& report, std::string_view list, std::string_view count) {
    QList<ReportEntry> entries;
    for (const Json* row : mapsUnder(report, list))
        entries.append({textOf(*row, "name"), countOf(*row, count), moneyOf(*row, "revenue")});
    return entries;
}

} // namespace

// Fills one side only: 3 gives the number 3 with an empty text, while "n/a" gives no number and
// keeps "n/a".
ReportFigure ReportFigure::fromJson(const Json& value) {
    if (const std::optional<double> number = lenientDouble(value))
        return {number, {}};
    return {std::nullopt, textForm(value)};
}

PayrollMonth PayrollMonth::fromJson(const Json& answer) {
    PayrollMonth month;
    month.total = figure(answer, "total");
    month.paid = figure(answer, "paid");
    // One element that is not a map fails the whole month, whereas an unreadable amount inside a
    // row does not.
    for (const Json& row : objectList(answer, "data")) {
        PayrollRow pay;
        pay.memberId = lenientInt(row, "member_id");
        pay.name = textOf(row, "name");
        pay.salary = sentText(row, "salary");
        pay.base = sentText(row, "base");
        pay.bonus = sentText(row, "bonus");
        pay.deduction = sentText(row, "deduction");
        pay.net = sentText(row, "net");
        // Presence alone decides; the value of `paid_at` is not parsed, so its format does not
        // matter.
        pay.paid = field(row, "paid_at") != nullptr;
        pay.note = sentText(row, "note");
        month.rows.append(std::move(pay));
    }
    return month;
}

QHash<qint64, PayrollHint> payrollHintsOf(const std::vector<Json>& rows) {
    QHash<qint64, PayrollHint> hints;
    for (const Json& row : rows) {
        const std::optional<qint64> id = lenientInt(row, "member_id");
        if (!id)
            continue;
        // The hint is filled by position. Its first three members are all doubles, so swapping two
        // of them here or in the struct would still compile.
        hints.insert(*id,
                     PayrollHint{figure(row, "present_days"), figure(row, "late_minutes"),
                                 figure(row, "absent_days"), suggestion(row, "suggested_deduction"),
                                 suggestion(row, "suggested_overtime_bonus")});
    }
    return hints;
}

Branches Branches::fromJson(const Json& answer) {
    Branches branches;
    for (const Json& row : objectList(answer, "data"))
        branches.rows.append({isExactlyTrue(row, "is_head"), textOf(row, "name"), isActive(row),
                              textOf(row, "area"), textOf(row, "city"),
                              figure(row, "appointments_30d"), figure(row, "orders_30d"),
                              figure(row, "revenue_30d")});
    // Without a `total` map the optional stays empty, so a missing total is not mistaken for
    // totals of 0.
    if (const std::optional<Json> total = looseObject(answer, "total"))
        branches.total = BranchTotals{figure(*total, "appointments_30d"),
                                      figure(*total, "orders_30d"), figure(*total, "revenue_30d")};
    return branches;
}

// Eight doubles are matched to AccountFigures by position. The order here must follow the
// declaration, since a mismatch would compile and silently exchange figures.
AccountFigures AccountFigures::fromJson(const Json& figures) {
    return {figure(figures, "cash"),
            figure(figures, "sales_count"),
            figure(figures, "sales_total"),
            figure(figures, "orders_count"),
            figure(figures, "orders_completed"),
            figure(figures, "orders_completed_total"),
            figure(figures, "appointments_count"),
            figure(figures, "revenue")};
}

BranchAccounts BranchAccounts::fromJson(const Json& answer) {
    BranchAccounts accounts;
    accounts.from = textOf(answer, "from");
    accounts.to = textOf(answer, "to");
    if (const std::optional<Json> total = looseObject(answer, "total"))
        accounts.total = AccountFigures::fromJson(*total);
    // Each row carries its figures beside its name and status, so the reader used for the total
    // works on the row itself.
    for (const Json& row : objectList(answer, "data"))
        accounts.rows.append({textOf(row, "name"), isActive(row), AccountFigures::fromJson(row)});
    return accounts;
}

// Only the fields of the matching kind are filled; those of the other kinds keep their defaults.
// Any type besides "clinic" and "pharmacy", a missing one included, is read as a laboratory
// report.
SummaryReport SummaryReport::fromJson(const Json& report) {
    SummaryReport summary;
    const QString type = textOf(report, "type");
    if (type == u"clinic") {
        summary.kind = Kind::clinic;
        summary.collected = moneyOf(report, "collected");
        summary.perDoctor = entriesOf(report, "per_doctor", "invoices");
        summary.appointments = countsOf(report, "appointments");
        // The day is stored both as sent and as a date, so a day that does not read as a date can
        // still be shown.
        for (const Json* day : mapsUnder(report, "per_day"))
            summary.perDay.append(
                {textOf(*day, "day"), lenientDate(*day, "day"), moneyOf(*day, "total")});
    } else if (type == u"pharmacy") {
        summary.kind = Kind::pharmacy;
        summary.salesCount = figureOf(report, "sales_count");
        summary.salesTotal = moneyOf(report, "sales_total");
        summary.topItems = entriesOf(report, "top_items", "qty");
        summary.appOrders = countsOf(report, "app_orders");
    } else {
        // The kind is not set here because laboratory is already its default.
        summary.orders = countsOf(report, "orders");
        summary.samples = figureOf(report, "samples");
        summary.approvedValues = figureOf(report, "approved_values");
        summary.criticalValues = figureOf(report, "critical_values");
    }
    return summary;
}

QString reportStatusLabel(const QString& status) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("pending"), QStringLiteral(u"جديد")},
        {QStringLiteral("confirmed"), QStringLiteral(u"مؤكد")},
        {QStringLiteral("checked_in"), QStringLiteral(u"وصل")},
        {QStringLiteral("completed"), QStringLiteral(u"مكتمل")},
        {QStringLiteral("cancelled"), QStringLiteral(u"ملغي")},
        {QStringLiteral("rejected"), QStringLiteral(u"مرفوض")},
        {QStringLiteral("expired"), QStringLiteral(u"منتهي")},
        {QStringLiteral("no_show"), QStringLiteral(u"لم يحضر")},
        {QStringLiteral("quoted"), QStringLiteral(u"تم التسعير")},
        {QStringLiteral("accepted"), QStringLiteral(u"مقبول")},
        {QStringLiteral("preparing"), QStringLiteral(u"قيد التجهيز")},
        {QStringLiteral("dispatched"), QStringLiteral(u"في الطريق")},
    };
    // The second argument is the fallback, so an unlisted status comes back unchanged. The table
    // is built on the first call and reused afterwards.
    return labels.value(status, status);
}

} // namespace zuvo
