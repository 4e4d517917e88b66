#include "ui/src/office/attendance_summary_tab.h"

#include "core/src/fmt/fmt.h"
#include "core/src/theme/colors.h"
#include "ui/src/common/ltr.h"
#include "ui/src/office/attendance_data.h"

#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace attendance_screen {

namespace {

constexpr qint64 kEmptyKey = -3;
constexpr qint64 kEmployeesKey = -1;
constexpr qint64 kDailyKey = -2;
constexpr qint64 kFirstDay = 1'000'000'000;

} // namespace

QPair<QString, QColor> dayStatusLook(const AttendanceDay& day) {
    switch (day.status) {
    case DayStatus::present:
        return {u"حاضر"_s, Colors::success};
    case DayStatus::late:
        return {u"متأخر"_s, Colors::warning};
    case DayStatus::incomplete:
        return {u"بلا انصراف"_s, Colors::warning};
    case DayStatus::absent:
        return {u"غائب"_s, Colors::error};
    case DayStatus::other:
        break;
    }
    return {rtl(day.statusText), QColor()};
}

QList<OfficeRow> summaryRows(const AttendanceSummary& summary, const QString& from,
                             const QString& to, bool viewAll) {
    QList<OfficeRow> rows;
    if (summary.employees.isEmpty() && summary.daily.isEmpty()) {
        OfficeRow none;
        none.key = kEmptyKey;
        none.title = u"لا توجد حركات حضور في هذه الفترة."_s;
        rows.append(std::move(none));
        return rows;
    }
    rows.reserve(summary.employees.size() + summary.daily.size() + 2);
    if (!summary.employees.isEmpty()) {
        OfficeRow heading;
        heading.key = kEmployeesKey;
        heading.heading = true;
        heading.title = (viewAll ? u"ملخص الموظفين ("_s : u"ملخصي ("_s) + ltr(from) + u" ← "_s +
                        ltr(to) + u")"_s;
        rows.append(std::move(heading));
        qint64 key = 0;
        for (const EmployeeAttendance& e : summary.employees) {
            OfficeRow row;
            row.key = ++key;
            row.title = rtl(e.name);
            QString line = u"حضور: "_s + Fmt::n(e.presentDays) + u" يوم · غياب: "_s +
                           Fmt::n(e.absentDays) + u" · تأخير: "_s + Fmt::n(e.lateMinutes) +
                           u" د · إضافي: "_s + Fmt::n(e.overtimeMinutes) + u" د"_s;
            if (e.biometricCode)
                line += u" · بصمة "_s + ltr(*e.biometricCode);
            row.lines.append(line);
            row.trailing = Fmt::n(e.workedHours) + u" س"_s;
            row.trailingBold = true;
            rows.append(std::move(row));
        }
    }
    if (!summary.daily.isEmpty()) {
        OfficeRow heading;
        heading.key = kDailyKey;
        heading.heading = true;
        heading.title = u"التفاصيل اليومية"_s;
        rows.append(std::move(heading));
        qint64 key = kFirstDay;
        for (const AttendanceDay& day : summary.daily) {
            OfficeRow row;
            row.key = key++;
            row.compact = true;
            row.title = rtl(day.name) + u" · "_s + ltr(day.date);
            row.lines.append(u"دخول: "_s + ltr(day.firstIn.value_or(u"—"_s)) + u" · خروج: "_s +
                             ltr(day.lastOut.value_or(u"—"_s)));
            const auto [label, colour] = dayStatusLook(day);
            row.trailing = label;
            row.trailingColor = colour;
            row.trailingBold = true;
            rows.append(std::move(row));
        }
    }
    return rows;
}

} // namespace attendance_screen

using attendance_screen::summaryProvider;

AttendanceSummaryTab::AttendanceSummaryTab(kit::ProviderContainer& container, qint64 facilityId,
                                           QWidget* parent)
    : QWidget(parent), container_(container), facilityId_(facilityId) {
    setObjectName(u"attendanceSummaryTab"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new AsyncView<AttendanceSummary>(
        [this](const AttendanceSummary& summary) -> QWidget* {
            list_ = new OfficeRowList(u"summaryList"_s, 748);
            list_->setRows(attendance_screen::summaryRows(summary, from_, to_, viewAll_));
            return list_;
        },
        {}, this);
    // A reload keeps the list and its scroll position: only the rows that changed are repainted.
    view_->setUpdater([this](QWidget*, const AttendanceSummary& summary) {
        if (!list_)
            return false;
        list_->setRows(attendance_screen::summaryRows(summary, from_, to_, viewAll_));
        return true;
    });
    layout->addWidget(view_);
}

void AttendanceSummaryTab::show(const QString& from, const QString& to, bool viewAll) {
    const bool sameKey = from == from_ && to == to_ && view_->value().hasValue();
    const bool sameLook = sameKey && viewAll == viewAll_;
    from_ = from;
    to_ = to;
    viewAll_ = viewAll;
    if (sameLook)
        return;
    if (!sameKey) {
        list_ = nullptr;
        view_->watch(container_, summaryProvider({from, facilityId_, to}));
    } else {
        view_->rebuild();
    }
    // Retry reloads every range, as the common reload does.
    QPointer<kit::ProviderContainer> owner(&container_);
    view_->setRetry([owner] {
        if (owner)
            owner->invalidate(summaryProvider);
    });
}

} // namespace zuvo
