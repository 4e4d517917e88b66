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

#include <functional>
#include <optional>

namespace zuvo {

class Switch;

namespace attendance_screen {

// The painted row of a punch; with manage, "ربط" for a punch that belongs to nobody and the bin.
OfficeRow punchRow(const Punch& punch, qint64 key, bool manage);
// How the log builds its rows, each when first shown: every punch's card has two lines.
RowBuilding<Punch, OfficeRow> punchBuilding(bool manage);
QString sourceWording(const Punch& punch);

// A simple choice above context's window that Escape or a click outside closes: one entry per
// (id, text); the id of the chosen one.
QCoro::Task<std::optional<qint64>> chooseOne(QWidget* context, QString title,
                                             QList<QPair<qint64, QString>> entries);

} // namespace attendance_screen

// The second tab, "سجل البصمات" ("attendancePunchesTab"): every punch of the range in a painted
// list ("punchList"). With the manage right: the unbound-only switch, "ربط" on a punch that
// belongs to nobody, and the bin, which asks first.
class AttendancePunchesTab : public QWidget {
    Q_OBJECT

public:
    AttendancePunchesTab(kit::ProviderContainer& container, qint64 facilityId, bool manage,
                         std::function<void(bool)> setUnmatched, std::function<void()> changed,
                         QWidget* parent);

    void show(const QString& from, const QString& to, bool unmatched);
    OfficeRowList* list() const { return list_; }

private:
    // The punches in the list, or the line saying there are none.
    void showPunches(const QList<Punch>& punches);
    const Punch* punchOf(qint64 key) const;
    // The row's "ربط" and bin, each run under its punch's key on the page.
    void bindPunchActions(OfficeRowList* list);
    static QCoro::Task<> bind(QPointer<AttendancePunchesTab> self, Punch punch);
    static QCoro::Task<> remove(QPointer<AttendancePunchesTab> self, Punch punch);

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    bool manage_;
    std::function<void(bool)> setUnmatched_;
    std::function<void()> changed_;
    QString from_;
    QString to_;
    bool unmatched_ = false;
    bool shown_ = false;
    Switch* switch_ = nullptr;
    AsyncView<QList<Punch>>* view_ = nullptr;
    QPointer<OfficeRowList> list_;
    QList<Punch> punches_; // the punches on screen
};

} // namespace zuvo
