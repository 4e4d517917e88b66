/*
 * Turns an attendance summary into one flat, keyed list of headings, employee cards and day cards,
 * and shows it in an async view. show() stores the range and the wording first, then watches the
 * provider for a new range or rebuilds for a new wording. The view's builder and updater read
 * those stored fields when data arrives and pass them to summaryItems(). The list receives the
 * entries together with summaryBuilding(), which pairs the full row with a cheap outline of the
 * same height.
 */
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

// Fixed entries take negative keys, employees count up from 1 and days from kFirstDay, so the
// ranges stay apart below a billion employees. Three employees and two days give -1, 1, 2, 3, -2,
// 1000000000, 1000000001.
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
    // Reached for DayStatus::other: the text is the record's own and the colour is an invalid
    // QColor, not one of the theme's.
    return {rtl(day.statusText), QColor()};
}

QList<Keyed<SummaryItem>> summaryItems(const AttendanceSummary& summary, const QString& from,
                                       const QString& to, bool viewAll) {
    using Kind = SummaryItem::Kind;
    QList<Keyed<SummaryItem>> items;
    if (summary.employees.isEmpty() && summary.daily.isEmpty()) {
        items.append({kEmptyKey, {Kind::Empty, u"لا توجد حركات حضور في هذه الفترة."_s}});
        return items;
    }
    // The two extra places are for the headings; a missing section leaves its place unused.
    items.reserve(summary.employees.size() + summary.daily.size() + 2);
    if (!summary.employees.isEmpty()) {
        items.append({kEmployeesKey,
                      {Kind::Heading, (viewAll ? u"ملخص الموظفين ("_s : u"ملخصي ("_s) + ltr(from) +
                                          u" ← "_s + ltr(to) + u")"_s}});
        // Keys are positions, not employee ids: a new employee at the top moves all the following
        // ones to the next key. Pre-increment makes the first key 1, while the days below use
        // post-increment and start at kFirstDay itself.
        qint64 key = 0;
        for (const EmployeeAttendance& e : summary.employees)
            items.append({++key, {.kind = Kind::Employee, .employee = e}});
    }
    if (!summary.daily.isEmpty()) {
        items.append({kDailyKey, {Kind::Heading, u"التفاصيل اليومية"_s}});
        qint64 key = kFirstDay;
        for (const AttendanceDay& day : summary.daily)
            items.append({key++, {.kind = Kind::Day, .day = day}});
    }
    return items;
}

// Reads just the fields that summaryItems() filled for the entry's kind; the other members of the
// item are still at their defaults.
OfficeRow summaryRow(const SummaryItem& item, qint64 key) {
    OfficeRow row;
    row.key = key;
    switch (item.kind) {
    case SummaryItem::Kind::Empty:
        row.title = item.title;
        break;
    case SummaryItem::Kind::Heading:
        row.heading = true;
        row.title = item.title;
        break;
    case SummaryItem::Kind::Employee: {
        const EmployeeAttendance& e = item.employee;
        row.title = rtl(e.name);
        QString line = u"حضور: "_s + Fmt::n(e.presentDays) + u" يوم · غياب: "_s +
                       Fmt::n(e.absentDays) + u" · تأخير: "_s + Fmt::n(e.lateMinutes) +
                       u" د · إضافي: "_s + Fmt::n(e.overtimeMinutes) + u" د"_s;
        if (e.biometricCode)
            line += u" · بصمة "_s + ltr(*e.biometricCode);
        row.lines.append(line);
        row.trailing = Fmt::n(e.workedHours) + u" س"_s;
        row.trailingBold = true;
        break;
    }
    case SummaryItem::Kind::Day: {
        const AttendanceDay& day = item.day;
        row.compact = true;
        row.title = rtl(day.name) + u" · "_s + ltr(day.date);
        // Either time may be missing and then shows as a dash, so a day with a check-in but no
        // check-out still gets its full line.
        row.lines.append(u"دخول: "_s + ltr(day.firstIn.value_or(u"—"_s)) + u" · خروج: "_s +
                         ltr(day.lastOut.value_or(u"—"_s)));
        const auto [label, colour] = dayStatusLook(day);
        row.trailing = label;
        row.trailingColor = colour;
        row.trailingBold = true;
        break;
    }
    }
    return row;
}

// The outline must agree with summaryRow() on heading, compact and the number of lines. A second
// line added to a card there needs a second one here, or the height worked out beforehand no
// longer fits the card.
RowBuilding<SummaryItem, OfficeRow> summaryBuilding() {
    return {.build = summaryRow, .outline = [](const SummaryItem& item, qint64 key) {
                // What decides the card's height: a heading, a compact card, one line or none.
                OfficeRow outline;
                outline.key = key;
                outline.heading = item.kind == SummaryItem::Kind::Heading;
                outline.compact = item.kind == SummaryItem::Kind::Day;
                if (item.kind == SummaryItem::Kind::Employee || item.kind == SummaryItem::Kind::Day)
                    outline.lines = {QString()};
                return outline;
            }};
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
            // The view's builder creates the list; list_ is a QPointer, so it turns null by itself
            // when that widget is deleted.
            list_ = new OfficeRowList(u"summaryList"_s, 748);
            list_->setRecords(attendance_screen::summaryItems(summary, from_, to_, viewAll_),
                              attendance_screen::summaryBuilding());
            return list_;
        },
        {}, this);
    // A reload keeps the list and its scroll position: only the rows that changed are repainted.
    view_->setUpdater([this](QWidget*, const AttendanceSummary& summary) {
        // Without a list there is nothing to update in place, and false tells the view so. show()
        // brings this about on purpose for a new range.
        if (!list_)
            return false;
        list_->setRecords(attendance_screen::summaryItems(summary, from_, to_, viewAll_),
                          attendance_screen::summaryBuilding());
        return true;
    });
    layout->addWidget(view_);
}

void AttendanceSummaryTab::show(const QString& from, const QString& to, bool viewAll) {
    // Compared before the fields are overwritten. A range without a value, still loading or
    // failed, does not count as the same, so calling show() again with it watches again.
    const bool sameKey = from == from_ && to == to_ && view_->value().hasValue();
    const bool sameLook = sameKey && viewAll == viewAll_;
    // Stored before watch() or rebuild(), because the builder and the updater take the heading's
    // range and wording from these fields.
    from_ = from;
    to_ = to;
    viewAll_ = viewAll;
    if (sameLook)
        return;
    if (!sameKey) {
        // Forgetting the list makes the updater decline, so another range does not go into the old
        // list with its scroll position.
        list_ = nullptr;
        view_->watch(container_, summaryProvider({from, facilityId_, to}));
    } else {
        // Same range, other wording: the value at hand is laid out again without a new watch.
        view_->rebuild();
    }
    // Retry reloads every range, as the common reload does.
    QPointer<kit::ProviderContainer> owner(&container_);
    // The callback holds the container through a QPointer, so a retry after the container is gone
    // does nothing.
    view_->setRetry([owner] {
        if (owner)
            owner->invalidate(summaryProvider);
    });
}

} // namespace zuvo
