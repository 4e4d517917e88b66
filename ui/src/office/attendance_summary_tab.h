#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/attendance_records.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/office/office_rows.h"
#endif

namespace zuvo {

namespace attendance_screen {

// The rows of the summary: the heading and one card per employee, then the daily heading and
// one compact card per day; one card with the empty text when both lists are empty.
QList<OfficeRow> summaryRows(const AttendanceSummary& summary, const QString& from,
                             const QString& to, bool viewAll);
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
