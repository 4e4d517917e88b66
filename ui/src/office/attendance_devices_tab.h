#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/attendance_records.h"
#include "core/src/repositories/attendance_repository.h"
#include "kit/state/provider_container.h"
#endif

#include <functional>
#include <optional>

class QToolButton;

namespace zuvo {

namespace attendance_screen {

// The shift form's grace minutes: a whole number, Arabic-Indic digits read as ASCII; a blank
// field is the default 15. Absent when the text is no whole number (nothing is sent then).
std::optional<qint64> graceMinutesOf(const QString& text);

} // namespace attendance_screen

// The third tab, "الأجهزة والورديات" ("attendanceDevicesTab"), for attendance managers: the
// biometric punch devices and the work shifts, each with its add button and, per card, a bin
// that asks first. A new device's sync token shows once, in a dialog only its button closes.
class AttendanceDevicesTab : public QWidget {
    Q_OBJECT

public:
    AttendanceDevicesTab(kit::ProviderContainer& container, qint64 facilityId,
                         std::function<void()> changed, QWidget* parent);

private:
    QWidget* deviceCards(const QList<PunchDevice>& devices);
    QWidget* shiftCards(const QList<WorkShift>& shifts);
    QWidget* binCard(const QString& objectName, const QString& iconName, const QString& title,
                     const QStringList& lines, std::function<void(QToolButton*)> remove,
                     QWidget* parent);
    static QCoro::Task<> addDevice(QPointer<AttendanceDevicesTab> self);
    static QCoro::Task<> addShift(QPointer<AttendanceDevicesTab> self);
    static QCoro::Task<> remove(QPointer<AttendanceDevicesTab> self, QString question, QString what,
                                std::function<QCoro::Task<Json>()> send);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    std::shared_ptr<AttendanceRepository> attendance_;
    std::function<void()> changed_;
};

} // namespace zuvo
