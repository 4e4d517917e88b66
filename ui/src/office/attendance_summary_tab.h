#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/attendance_records.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/office_rows.h"
#endif

namespace zuvo {

namespace attendance_screen {

// One entry of the summary list: a heading, an employee, an employee's day, or the line saying
// there is nothing.
struct SummaryItem {
    enum class Kind { Empty, Heading, Employee, Day };
    Kind kind = Kind::Empty;
    QString title; // of a heading or of the empty line
    EmployeeAttendance employee;
    AttendanceDay day;
    bool operator==(const SummaryItem&) const = default;
};

// The entries of the summary: the heading and one card per employee, then the daily heading and
// one compact card per day; one card with the empty text when both lists are empty.
QList<Keyed<SummaryItem>> summaryItems(const AttendanceSummary& summary, const QString& from,
                                       const QString& to, bool viewAll);
// The card of an entry, built when it is first shown.
OfficeRow summaryRow(const SummaryItem& item, qint64 key);
RowBuilding<SummaryItem, OfficeRow> summaryBuilding();
// The label and colour of a day's status; an unknown status shows its own text.
QPair<QString, QColor> dayStatusLook(const AttendanceDay& day);

} // namespace attendance_screen

// The first tab, "الحضور والملخص" ("attendanceSummaryTab"): the server's summary of the range,
// per employee and per employee and day, in one painted list ("summaryList").
class AttendanceSummaryTab : public QWidget {
    Q_OBJECT

public:
    AttendanceSummaryTab(kit::ProviderContainer& container, qint64 facilityId, QWidget* parent);

    // The range and the heading's wording; a new range loads by itself.
    void show(const QString& from, const QString& to, bool viewAll);
    OfficeRowList* list() const { return list_; }

private:
    kit::ProviderContainer& container_;
    qint64 facilityId_;
    QString from_;
    QString to_;
    bool viewAll_ = false;
    AsyncView<AttendanceSummary>* view_ = nullptr;
    QPointer<OfficeRowList> list_;
};

} // namespace zuvo
