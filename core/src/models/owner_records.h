#pragma once

#include "core/src/json/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The owner's office answers: the month's payroll with its attendance hints, the branches and
// their accounts, and the summary report. Every reader is lenient: a figure that does not read
// counts as 0, a value shown as sent keeps its text form.
namespace zuvo {

// One staff member's pay for a month. The texts are the values' text forms, shown as sent.
struct PayrollRow {
    std::optional<qint64> memberId; // lenient integer `member_id`; absent: the row cannot be edited
    QString name;                   // "" when absent
    std::optional<QString> salary;  // the configured monthly salary
    std::optional<QString> base;
    std::optional<QString> bonus;
    std::optional<QString> deduction;
    std::optional<QString> net; // absent until the month is set
    bool paid = false;          // `paid_at` is set
    std::optional<QString> note;

    bool operator==(const PayrollRow&) const = default;
};

struct PayrollMonth {
    double total = 0; // 0 when it does not read as a number
    double paid = 0;
    QList<PayrollRow> rows; // `data` in the server's order; absent reads as none

    // A `data` that is not a list of maps fails with RecordError.
    static PayrollMonth fromJson(const Json& answer);
    bool operator==(const PayrollMonth&) const = default;
};

// What the attendance record suggests for one member's month.
struct PayrollHint {
    double presentDays = 0;
    double lateMinutes = 0;
    double absentDays = 0;
    // The suggestion as sent; absent when there is none or it reads as 0.
    std::optional<QString> suggestedDeduction;
    std::optional<QString> suggestedBonus; // `suggested_overtime_bonus`

    bool operator==(const PayrollHint&) const = default;
};

// The hints by member id; a later row with the same id replaces an earlier one, a row without a
// lenient integer id is left out.
QHash<qint64, PayrollHint> payrollHintsOf(const std::vector<Json>& rows);

// One branch with its last 30 days.
struct BranchRow {
    bool isHead = false; // exactly true
    QString name;
    bool approved = false; // `status` is "active"
    QString area;          // the city
    QString city;          // the governorate
    double appointments = 0;
    double orders = 0;
    double revenue = 0;

    bool operator==(const BranchRow&) const = default;
};

struct BranchTotals {
    double appointments = 0;
    double orders = 0;
    double revenue = 0;
    bool operator==(const BranchTotals&) const = default;
};

struct Branches {
    QList<BranchRow> rows;
    std::optional<BranchTotals> total; // only when `total` is a map

    static Branches fromJson(const Json& answer);
    bool operator==(const Branches&) const = default;
};

// The money and activity of a branch, or of all of them, over a period.
struct AccountFigures {
    double cash = 0;
    double salesCount = 0;
    double salesTotal = 0;
    double ordersCount = 0;
    double ordersCompleted = 0;
    double ordersCompletedTotal = 0;
    double appointmentsCount = 0;
    double revenue = 0;

    static AccountFigures fromJson(const Json& figures);
    bool operator==(const AccountFigures&) const = default;
};

struct BranchAccount {
    QString name;
    bool approved = false;
    AccountFigures figures;
    bool operator==(const BranchAccount&) const = default;
};

struct BranchAccounts {
    QString from; // the period as the server applied it, as sent
    QString to;
    std::optional<AccountFigures> total; // only when `total` is a map
    QList<BranchAccount> rows;

    static BranchAccounts fromJson(const Json& answer);
    bool operator==(const BranchAccounts&) const = default;
};

// The summary report of a facility, read by its `type`.

// A count or a figure of a report line: a number, or a text that reads as one, is that number;
// any other value keeps its text form, shown unchanged.
struct ReportFigure {
    std::optional<double> number;
    QString text; // when it is no number; "" for an absent value
    bool operator==(const ReportFigure&) const = default;

    static ReportFigure fromJson(const Json& value);
};

// A money value: a number, or a text that reads as one; none for anything else.
using ReportMoney = std::optional<double>;

struct StatusCount {
    QString status;
    ReportFigure count;
    bool operator==(const StatusCount&) const = default;
};

// A doctor's invoices or an item's quantity, with its revenue.
struct ReportEntry {
    QString name;
    double count = 0; // `invoices` or `qty`: integer first, then decimal; 0 when it does not read
    ReportMoney revenue;
    bool operator==(const ReportEntry&) const = default;
};

struct ReportDay {
    QString day;                   // as sent
    std::optional<QDateTime> date; // `day` read as a date
    ReportMoney total;
    bool operator==(const ReportDay&) const = default;
};

struct SummaryReport {
    enum class Kind { laboratory, clinic, pharmacy };
    Kind kind = Kind::laboratory;

    // clinic
    ReportMoney collected;
    QList<ReportEntry> perDoctor;
    QList<StatusCount> appointments;
    QList<ReportDay> perDay;
    // pharmacy
    ReportFigure salesCount;
    ReportMoney salesTotal;
    QList<ReportEntry> topItems;
    QList<StatusCount> appOrders;
    // laboratory
    QList<StatusCount> orders;
    ReportFigure samples;
    ReportFigure approvedValues;
    ReportFigure criticalValues;

    // Lists that are not lists read as empty, their elements that are not maps are left out; a
    // status count that is not a map reads as no count.
    static SummaryReport fromJson(const Json& report);
    bool operator==(const SummaryReport&) const = default;
};

// The wording of a status in the report's count cards; any other status is its own name.
QString reportStatusLabel(const QString& status);

} // namespace zuvo
