#include "ui/src/office/staff_editor.h"

#include "core/src/api/api_exception.h"
#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/switch.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;
using staff_editor::StaffRequest;

namespace {

QStringList uniqueKeys(const QStringList& keys) {
    QStringList once;
    for (const QString& key : keys)
        if (!once.contains(key))
            once.append(key);
    return once;
}

// A labelled choice of the form.
QComboBox* choiceRow(const QString& label, const QString& objectName, QWidget* parent,
                     QVBoxLayout* rows, QWidget** row = nullptr) {
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    column->addWidget(textLabel(label, objectName + u"Label"_s, box));
    auto* choice = new QComboBox(box);
    choice->setObjectName(objectName);
    column->addWidget(choice);
    rows->addWidget(box);
    if (row)
        *row = box;
    return choice;
}

// The index of the entry whose data is id, -1 when none is.
int indexOf(const QComboBox* choice, const std::optional<qint64>& id) {
    return choice->findData(id ? QVariant(*id) : QVariant());
}

} // namespace

StaffEditorDialog::StaffEditorDialog(std::shared_ptr<FacilityOfficeRepository> office,
                                     StaffAnswer staff, std::optional<StaffMember> existing,
                                     QWidget* parent)
    : FormDialog({.title = existing ? u"تعديل صلاحيات: "_s + existing->name
                                    : u"إنشاء حساب موظف وصلاحياته"_s,
                  .saveLabel = existing ? u"حفظ"_s : u"إنشاء الحساب"_s,
                  .filledSave = true,
                  .width = 520,
                  .maxFormHeight = 560},
                 parent),
      office_(std::move(office)), staff_(std::move(staff)), existing_(std::move(existing)) {
    setObjectName(u"staffEditor"_s);
    backButton()->setText(u"إلغاء"_s);
    // An answer without roles offers the manager's; an empty list offers none.
    if (!staff_.roles)
        staff_.roles = QList<StaffRole>{StaffRole::manager};
    const QList<StaffRole> roles = staff_.offeredRoles();

    if (existing_) {
        // The member keeps its own role unless another is chosen, offered or not.
        role_ = existing_->role == StaffRole::none && !roles.isEmpty() ? roles.first()
                                                                       : existing_->role;
        permissions_ = uniqueKeys(existing_->permissions);
        active_ = existing_->active;
        shift_ = existing_->shiftId;
        doctor_ = existing_->doctorId;
    } else {
        role_ = roles.isEmpty() ? StaffRole() : roles.first();
        permissions_ = staff_.defaultsFor(role_);
    }

    QWidget* content = form();
    QVBoxLayout* rows = this->rows();
    if (existing_) {
        activeSwitch_ = new Switch(u"الحساب نشط"_s, u"activeSwitch"_s, content);
        activeSwitch_->setChecked(active_);
        connect(activeSwitch_, &Switch::switchedTo, this, [this](bool on) {
            active_ = on;
            activeSwitch_->setChecked(on);
        });
        rows->addWidget(activeSwitch_);
    } else {
        FieldOptions email;
        email.key = u"email"_s;
        email.label = u"البريد الإلكتروني *"_s;
        email.leftToRight = true;
        email_ = new FormField(std::move(email), content);
        email_->setObjectName(u"email"_s);
        rows->addWidget(email_);
        FieldOptions name;
        name.key = u"name"_s;
        name.label = u"الاسم (مطلوب للحساب الجديد)"_s;
        name_ = new FormField(std::move(name), content);
        name_->setObjectName(u"name"_s);
        rows->addWidget(name_);
        FieldOptions phone;
        phone.key = u"phone"_s;
        phone.label = u"رقم الموبايل (اختياري)"_s;
        phone.leftToRight = true;
        phone.numeric = true;
        phone_ = new FormField(std::move(phone), content);
        phone_->setObjectName(u"phone"_s);
        rows->addWidget(phone_);
        FieldOptions password;
        password.key = u"password"_s;
        password.label = u"كلمة السر (مطلوب للحساب الجديد)"_s;
        password.leftToRight = true;
        password.obscured = true;
        password_ = new FormField(std::move(password), content);
        password_->setObjectName(u"password"_s);
        password_->setHelpText(u"8 حروف على الأقل"_s);
        rows->addWidget(password_);
    }

    buildRole(content);
    buildDoctor(content);

    auto* pair = new QWidget(content);
    auto* side = new QHBoxLayout(pair);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(12);
    FieldOptions pin;
    pin.key = u"biometric_code"_s;
    pin.label = u"رقم البصمة (PIN)"_s;
    pin.hint = u"مثال: 101"_s;
    pin.leftToRight = true;
    pin_ = new FormField(std::move(pin), pair);
    pin_->setObjectName(u"pin"_s);
    side->addWidget(pin_, 1);
    FieldOptions salary;
    salary.key = u"salary"_s;
    salary.label = u"المرتب الشهري"_s;
    salary.amount = true;
    salary_ = new FormField(std::move(salary), pair);
    salary_->setObjectName(u"salary"_s);
    side->addWidget(salary_, 1);
    rows->addWidget(pair);
    if (existing_) {
        pin_->setText(existing_->biometricCode);
        salary_->setText(existing_->salary.value_or(QString()));
    }

    buildShift(content);
    buildPermissions(content);
    rows->addStretch(1);

    setSubmit([this]() -> QCoro::Task<> {
        // Read now: the request is built before anything is awaited.
        StaffRequest request = this->request();
        std::shared_ptr<FacilityOfficeRepository> office = office_;
        const std::optional<qint64> memberId = existing_ ? existing_->id : std::nullopt;
        return [](std::shared_ptr<FacilityOfficeRepository> office, StaffRequest request,
                  std::optional<qint64> memberId) -> QCoro::Task<> {
            if (auto* created = std::get_if<NewStaffMember>(&request))
                co_await office->addStaff(std::move(*created));
            else if (memberId)
                co_await office->updateStaff(*memberId, std::get<StaffChanges>(request));
            else
                throw ApiException(u"حدثت مشكلة. حاول مرة أخرى."_s);
        }(std::move(office), std::move(request), memberId);
    });
}

void StaffEditorDialog::buildRole(QWidget* content) {
    const QList<StaffRole> roles = staff_.offeredRoles();
    // With no role to give, the member keeps the one it has: nothing to choose.
    if (roles.isEmpty())
        return;
    roleChoice_ =
        choiceRow(u"الدور الوظيفي (قالب سريع للصلاحيات)"_s, u"roleChoice"_s, content, rows());
    // A role that is not offered is shown as its own entry, so that what shows is what is sent.
    QList<StaffRole> entries = roles;
    if (!entries.contains(role_) && !(role_ == StaffRole::none))
        entries.prepend(role_);
    for (const StaffRole& role : entries)
        roleChoice_->addItem(rtl(role.label()), role.text());
    roleChoice_->setCurrentIndex(std::max(0, roleChoice_->findData(role_.text())));
    connect(roleChoice_, &QComboBox::activated, this, [this](int index) {
        chooseRole(StaffRole::parse(roleChoice_->itemData(index).toString()));
    });
}

void StaffEditorDialog::buildDoctor(QWidget* content) {
    if (staff_.doctors.isEmpty())
        return;
    doctorChoice_ =
        choiceRow(u"ربط بسجل الطبيب"_s, u"doctorChoice"_s, content, rows(), &doctorRow_);
    doctorChoice_->addItem(u"بدون ربط"_s, QVariant());
    bool listed = !doctor_;
    for (const StaffDoctorOption& doctor : staff_.doctors) {
        doctorChoice_->addItem(rtl(doctor.name), doctor.id);
        listed = listed || (doctor_ && doctor.id == *doctor_);
    }
    // A stored record that is no longer listed stays chosen, under its number.
    if (!listed)
        doctorChoice_->addItem(u"طبيب رقم "_s + QString::number(*doctor_), *doctor_);
    doctorChoice_->setCurrentIndex(std::max(0, indexOf(doctorChoice_, doctor_)));
    connect(doctorChoice_, &QComboBox::activated, this, [this](int index) {
        const QVariant id = doctorChoice_->itemData(index);
        doctor_ = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    showDoctorChoice();
}

void StaffEditorDialog::buildShift(QWidget* content) {
    if (staff_.shifts.isEmpty())
        return;
    shiftChoice_ = choiceRow(u"الوردية"_s, u"shiftChoice"_s, content, rows());
    shiftChoice_->addItem(u"الوردية الافتراضية"_s, QVariant());
    bool listed = !shift_;
    for (const StaffShiftOption& shift : staff_.shifts) {
        shiftChoice_->addItem(rtl(shift.name) + u" ("_s + ltr(shift.startsAt) + u" - "_s +
                                  ltr(shift.endsAt) + u")"_s,
                              shift.id);
        listed = listed || (shift_ && shift.id == *shift_);
    }
    if (!listed)
        shiftChoice_->addItem(u"وردية رقم "_s + QString::number(*shift_), *shift_);
    shiftChoice_->setCurrentIndex(std::max(0, indexOf(shiftChoice_, shift_)));
    connect(shiftChoice_, &QComboBox::activated, this, [this](int index) {
        const QVariant id = shiftChoice_->itemData(index);
        shift_ = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
}

void StaffEditorDialog::buildPermissions(QWidget* content) {
    auto* header = new QWidget(content);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 8, 0, 0);
    permissionsTitle_ = textLabel(QString(), u"permissionsTitle"_s, header, {0, QFont::Bold});
    line->addWidget(permissionsTitle_, 1);
    QPushButton* defaults = textButton(u"الافتراضي"_s, u"defaultPermissions"_s, header);
    QPushButton* all = textButton(u"الكل"_s, u"allPermissions"_s, header);
    QPushButton* none = textButton(u"مسح"_s, u"clearPermissions"_s, header);
    line->addWidget(defaults);
    line->addWidget(all);
    line->addWidget(none);
    rows()->addWidget(header);
    connect(defaults, &QPushButton::clicked, this,
            [this] { setPermissions(staff_.defaultsFor(role_)); });
    connect(all, &QPushButton::clicked, this, [this] {
        QStringList keys;
        for (const PermissionEntry& entry : staff_.catalog)
            keys.append(entry.key);
        setPermissions(keys);
    });
    connect(none, &QPushButton::clicked, this, [this] { setPermissions({}); });

    // Groups in the order of their first entry, entries in the catalogue's order.
    QStringList groups;
    for (const PermissionEntry& entry : staff_.catalog)
        if (!groups.contains(entry.group))
            groups.append(entry.group);
    QFont small = content->font();
    small.setPixelSize(13);
    for (const QString& group : groups) {
        rows()->addWidget(textLabel(rtl(group), u"permissionGroup"_s, content, {0, QFont::Bold}));
        for (const PermissionEntry& entry : staff_.catalog) {
            if (entry.group != group)
                continue;
            auto* tick = new QCheckBox(rtl(entry.label), content);
            tick->setObjectName(u"permission-"_s + entry.key);
            tick->setFont(small);
            tick->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            connect(tick, &QCheckBox::clicked, this, [this, key = entry.key](bool on) {
                permissions_.removeAll(key);
                if (on)
                    permissions_.append(key);
                showPermissions();
            });
            ticks_.append({entry.key, tick});
            rows()->addWidget(tick, 0, Qt::AlignLeading);
        }
    }
    showPermissions();
}

void StaffEditorDialog::chooseRole(const StaffRole& role) {
    role_ = role;
    // A role is a template: its defaults replace what was ticked.
    setPermissions(staff_.defaultsFor(role));
    showDoctorChoice();
}

void StaffEditorDialog::setPermissions(QStringList keys) {
    permissions_ = uniqueKeys(keys);
    showPermissions();
}

void StaffEditorDialog::showPermissions() {
    permissionsTitle_->setText(u"الصلاحيات ("_s + Fmt::n(double(permissions_.size())) + u" من "_s +
                               Fmt::n(double(staff_.catalog.size())) + u")"_s);
    for (const auto& [key, tick] : std::as_const(ticks_))
        tick->setChecked(permissions_.contains(key));
}

void StaffEditorDialog::showDoctorChoice() {
    if (doctorRow_)
        doctorRow_->setVisible(role_ == StaffRole::doctor);
}

StaffRequest StaffEditorDialog::request() const {
    // Devices record ASCII codes, and a salary typed in Arabic-Indic digits is the same number.
    const QString pin = typedText(pin_->text());
    std::optional<double> salary;
    if (!isBlank(salary_->text())) {
        salary = decimalNumber(salary_->text());
        if (!salary)
            throw ApiException(u"اكتب المرتب الشهري رقمًا."_s);
    }
    const bool doctor = role_ == StaffRole::doctor;

    if (!existing_) {
        const QString email = email_->text().trimmed();
        if (email.isEmpty())
            throw ApiException(u"اكتب البريد الإلكتروني."_s);
        NewStaffMember member;
        member.email = email;
        member.role = role_.text();
        if (const QString name = name_->text().trimmed(); !name.isEmpty())
            member.name = name;
        if (const QString password = password_->text(); !password.isEmpty())
            member.password = password;
        if (const QString phone = phone_->text().trimmed(); !phone.isEmpty())
            member.phone = phone;
        member.permissions = permissions_;
        member.biometricCode = pin;
        member.shiftId = shift_;
        member.salary = salary;
        if (doctor)
            member.doctorId = doctor_;
        return member;
    }

    StaffChanges changes;
    changes.role = role_.text();
    changes.active = active_;
    changes.permissions = permissions_;
    changes.biometricCode = pin;
    // A shift or doctor link that was there and is chosen away is cleared; nothing chosen and
    // nothing stored sends nothing.
    if (shift_)
        changes.shiftId = shift_;
    else if (existing_->shiftId)
        changes.shiftId = std::optional<qint64>();
    changes.salary = salary;
    if (doctor) {
        if (doctor_)
            changes.doctorId = doctor_;
        else if (existing_->doctorId)
            changes.doctorId = std::optional<qint64>();
    }
    return changes;
}

QCoro::Task<bool> openStaffEditor(QWidget* context,
                                  std::shared_ptr<FacilityOfficeRepository> office,
                                  StaffAnswer staff, std::optional<StaffMember> existing) {
    auto* dialog = new StaffEditorDialog(std::move(office), std::move(staff), std::move(existing),
                                         context ? context->window() : nullptr);
    co_return co_await runForm(dialog);
}

} // namespace zuvo
