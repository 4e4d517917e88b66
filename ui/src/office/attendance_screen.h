#pragma once

#include "ui/src/common/tabbed_screen.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/api/upload_file.h"
#include "core/src/models/membership.h"
#include "core/src/repositories/attendance_repository.h"
#include "kit/state/provider_container.h"
#endif

#include <QtCore/QPointer>

#include <optional>

class QPushButton;
class QToolButton;

namespace zuvo {

class AttendanceDevicesTab;
class AttendancePunchesTab;
class AttendanceSummaryTab;
class BusyButton;

// The attendance page of the facility ("attendanceScreen", "الحضور والانصراف والبصمة"): the
// member's own check-in and check-out, the range chips, and the tabs of the summary, the punch
// log and, for attendance managers, the devices and shifts; managers also import punch files.
// An absent membership passes every right.
class AttendanceScreen : public TabbedScreen {
    Q_OBJECT

public:
    enum TabIndex { SummaryTab, PunchesTab, DevicesTab };

    AttendanceScreen(kit::ProviderContainer& container, qint64 facilityId,
                     std::optional<Membership> membership, const kit::PageContext& page,
                     QWidget* parent = nullptr);

    bool canViewAll() const;
    bool canManage() const;
    const QString& from() const { return from_; }
    const QString& to() const { return to_; }

    // 0: the month so far; 1: today; 7: today and the six days before.
    void setRange(int days);
    // Reloads every summary and punch log, and for a manager the devices and shifts.
    void refreshAll();

private:
    QWidget* punchCard();
    void showRange();
    void setUnmatched(bool unmatched);
    void importCsv();
    static QCoro::Task<> selfPunch(QPointer<AttendanceScreen> self, bool checkIn);
    static QCoro::Task<> runImport(QPointer<AttendanceScreen> self);
    // Sends the picked file and words the counts of the answer.
    static QCoro::Task<QString> importFile(std::shared_ptr<AttendanceRepository> attendance,
                                           QPointer<AttendanceScreen> self, UploadFile file);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    std::optional<Membership> membership_;
    QString from_;
    QString to_;
    bool unmatched_ = false;
    bool busy_ = false;
    bool importing_ = false;
    BusyButton* checkIn_ = nullptr;
    BusyButton* checkOut_ = nullptr;
    QPushButton* today_ = nullptr;
    QPushButton* week_ = nullptr;
    QPushButton* month_ = nullptr;
    QToolButton* import_ = nullptr;
    QPointer<AttendanceSummaryTab> summary_;
    QPointer<AttendancePunchesTab> punches_;
    QPointer<AttendanceDevicesTab> devices_;
};

} // namespace zuvo
