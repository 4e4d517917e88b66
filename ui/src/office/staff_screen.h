#pragma once

#include "ui/src/common/screen_page.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/staff_records.h"
#include "core/src/repositories/facility_office_repository.h"
#include "kit/state/provider_container.h"
#include "kit/state/subscription.h"
#endif

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QPointer>

#include <optional>

#include <QtWidgets/QMenu>

namespace zuvo {

class OfficeRowList;
struct OfficeRow;

namespace office_screens {

// The facility's staff answer, loaded while a screen watches it.
extern const kit::AsyncProviderFamily<StaffAnswer, qint64> staffProvider;

// The painted row of a member: icon, name, the subtitle lines and, for the owner, the chip.
OfficeRow memberRow(const StaffAnswer& staff, const StaffMember& member, qint64 key);

// The row menu of a member who is not the owner, in order: (value, text).
QList<QPair<QString, QString>> memberMenu(const StaffAnswer& staff, const StaffMember& member);

// What a chosen menu value sends; absent for "edit" and for a value it cannot read.
std::optional<StaffChanges> menuChange(const StaffMember& member, const QString& value);

} // namespace office_screens

// The owner's staff list ("staffScreen", "الموظفون والصلاحيات"): one painted card per member with
// its row menu, and the floating button "موظف جديد" into the editor. Anyone but the owner sees
// the lock text and nothing is loaded.
class StaffScreen : public ScreenPage {
    Q_OBJECT

public:
    StaffScreen(kit::ProviderContainer& container, qint64 facilityId, const QString& role,
                const kit::PageContext& page, QWidget* parent = nullptr);

    OfficeRowList* list() const { return list_; }
    // The row menu shown now, if any.
    QMenu* menu() const { return menu_; }

private:
    QWidget* buildList(const StaffAnswer& staff);
    QList<OfficeRow> rowsOf(const StaffAnswer& staff) const;
    const StaffMember* memberOf(qint64 key) const;
    void openMenu(qint64 key);
    static QCoro::Task<> openEditor(QPointer<StaffScreen> self,
                                    std::optional<StaffMember> existing);
    static QCoro::Task<> change(QPointer<StaffScreen> self, qint64 memberId, StaffChanges changes);
    void reload();

    kit::ProviderContainer& container_;
    qint64 facilityId_;
    std::optional<StaffAnswer> staff_; // the answer at hand
    OfficeRowList* list_ = nullptr;
    QPointer<QMenu> menu_;
    kit::Subscription watching_;
};

} // namespace zuvo
