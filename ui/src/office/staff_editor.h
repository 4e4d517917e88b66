#pragma once

#include "ui/src/common/form_dialog.h"

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "core/src/models/staff_records.h"
#include "core/src/repositories/facility_office_repository.h"
#endif

#include <QtCore/QList>
#include <QtCore/QStringList>

#include <memory>
#include <optional>
#include <variant>

class QCheckBox;
class QComboBox;
class QLabel;

namespace zuvo {

class FormField;
class Switch;

namespace staff_editor {

// What the editor sends: a new account or the changes of a member.
using StaffRequest = std::variant<NewStaffMember, StaffChanges>;

} // namespace staff_editor

// The owner's dialog that creates a staff account or edits a member ("staffEditor"): the role,
// the named permissions from the server's catalogue, the punch-device PIN, the monthly salary,
// the shift and, for a doctor, the doctor record. Closes as saved only after the server took the
// request; a refusal (a missing e-mail, a salary that is no number, the server's message) shows
// in red inside and the dialog stays open.
class StaffEditorDialog : public FormDialog {
    Q_OBJECT

public:
    StaffEditorDialog(std::shared_ptr<FacilityOfficeRepository> office, StaffAnswer staff,
                      std::optional<StaffMember> existing, QWidget* parent = nullptr);

    // The request the dialog holds now; a refusal fails with an ApiException carrying only its
    // message.
    staff_editor::StaffRequest request() const;
    const QStringList& permissions() const { return permissions_; }

private:
    // The role, rights and links the form starts from: the member's, or a new account's.
    void startFromMember();
    void buildAccount(QWidget* content);
    void buildRole(QWidget* content);
    void buildDoctor(QWidget* content);
    void buildShift(QWidget* content);
    void buildPermissions(QWidget* content);
    void buildPinAndSalary(QWidget* content);
    void bindSubmit();
    void chooseRole(const StaffRole& role);
    void setPermissions(QStringList keys);
    void showPermissions();
    void showDoctorChoice();

    std::shared_ptr<FacilityOfficeRepository> office_;
    StaffAnswer staff_;
    std::optional<StaffMember> existing_;

    StaffRole role_;
    QStringList permissions_; // each key once, in the order added
    bool active_ = true;
    std::optional<qint64> shift_;
    std::optional<qint64> doctor_;

    Switch* activeSwitch_ = nullptr;
    FormField* email_ = nullptr;
    FormField* name_ = nullptr;
    FormField* phone_ = nullptr;
    FormField* password_ = nullptr;
    FormField* pin_ = nullptr;
    FormField* salary_ = nullptr;
    QComboBox* roleChoice_ = nullptr;
    QWidget* doctorRow_ = nullptr;
    QComboBox* doctorChoice_ = nullptr;
    QComboBox* shiftChoice_ = nullptr;
    QLabel* permissionsTitle_ = nullptr;
    QList<QPair<QString, QCheckBox*>> ticks_;
};

// Opens the editor above context's window; true when it closed after a save.
QCoro::Task<bool> openStaffEditor(QWidget* context,
                                  std::shared_ptr<FacilityOfficeRepository> office,
                                  StaffAnswer staff, std::optional<StaffMember> existing);

} // namespace zuvo
