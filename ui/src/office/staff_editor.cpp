/*
 * Builds the dialog that creates a staff account or edits a member, and turns its state into one
 * request. The constructor first sets the starting role, permissions and links, then builds the
 * rows from them. Handlers write each choice back into those fields at once, while text inputs are
 * read only when the request is made. Submitting builds the request before any waiting, then sends
 * it either as a new account or as changes to the member. Whether a member was given decides which
 * inputs exist and which kind of request results.
 */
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

// Keeps the first occurrence of each key and its order: a, b, a becomes a, b. The title counts the
// list's entries, so a duplicate would inflate the number shown.
QStringList uniqueKeys(const QStringList& keys) {
    QStringList once;
    for (const QString& key : keys)
        if (!once.contains(key))
            once.append(key);
    return once;
}

// A labelled drop-down of the editor, in a row of its own that can be hidden.
QComboBox* choiceRow(const QString& label, const QString& objectName, QWidget* parent,
                     QVBoxLayout* rows, QWidget** row = nullptr) {
    // The label and the drop-down share this box, so hiding the box hides both. A caller that
    // needs to hide it later receives it through row; the others pass nothing.
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);
    QComboBox* choice = addChoice(column, box, label, objectName);
    rows->addWidget(box);
    if (row)
        *row = box;
    return choice;
}

// Fills a drop-down of a link that may be absent (a shift, a doctor record): none first, then
// the listed entries, then a stored id that is no longer listed, under its number, so that what
// shows is what is sent. The user's choice goes into linked.
void linkChoice(QComboBox* choice, const QString& none,
                const QList<QPair<qint64, QString>>& entries, const QString& unlisted,
                std::optional<qint64>* linked) {
    choice->addItem(none, QVariant());
    // With no stored id there is nothing to look for, so listed starts true. That also keeps the
    // loop's comparison from reading an empty optional, because the "or" stops before it.
    bool listed = !*linked;
    for (const auto& [id, text] : entries) {
        choice->addItem(text, id);
        listed = listed || id == **linked;
    }
    // With 7 stored and entries 3 and 5, listed is still false here, so an entry for 7 is added at
    // index 3 and selected below. Without it the drop-down would show "none" while 7 was still
    // sent.
    if (!listed)
        choice->addItem(unlisted + QString::number(**linked), **linked);
    choice->setCurrentIndex(
        std::max(0, choice->findData(*linked ? QVariant(**linked) : QVariant())));
    // The activated signal comes only from the user's choice, so setting the index above writes
    // nothing back. The handler keeps the raw pointer, so linked must stay valid as long as the
    // drop-down can be used; both callers pass a field of the dialog.
    QObject::connect(choice, &QComboBox::activated, choice, [choice, linked](int index) {
        // The "none" entry carries an invalid QVariant, which is how it is told from an id and
        // becomes an empty optional.
        const QVariant id = choice->itemData(index);
        *linked = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
}

} // namespace

// The title and the save label read existing while the base class is initialised, which happens
// before the member initialiser moves it into existing_. From then on only existing_ may be used.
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
    // Must run before the builders, which take the initial selection, switch state and ticks from
    // the fields it sets. It also needs staff_.roles filled in, since it asks for the offered
    // roles.
    startFromMember();

    QWidget* content = form();
    buildAccount(content);
    buildRole(content);
    buildDoctor(content);
    buildPinAndSalary(content);
    buildShift(content);
    buildPermissions(content);
    rows()->addStretch(1);
    bindSubmit();
}

void StaffEditorDialog::startFromMember() {
    // The first offered role is the fallback for a new account and for a member whose role is
    // none. When nothing is offered, such a member stays at none.
    const QList<StaffRole> roles = staff_.offeredRoles();
    if (existing_) {
        // The member keeps its own role unless another is chosen, offered or not.
        role_ = existing_->role == StaffRole::none && !roles.isEmpty() ? roles.first()
                                                                       : existing_->role;
        // A stored key that the catalogue does not list gets no tick box, yet it stays in this
        // list and is sent back until a role choice or one of the three buttons replaces the whole
        // list.
        permissions_ = uniqueKeys(existing_->permissions);
        active_ = existing_->active;
        shift_ = existing_->shiftId;
        doctor_ = existing_->doctorId;
    } else {
        // A new account starts with its role's default permissions, the same ones that choosing
        // the role by hand would set.
        role_ = roles.isEmpty() ? StaffRole() : roles.first();
        permissions_ = staff_.defaultsFor(role_);
    }
}

// A member gets only the active switch, so the four account fields stay null. A new account gets
// those fields and no switch. Code that reads either group must check existing_ first, as
// request() does.
void StaffEditorDialog::buildAccount(QWidget* content) {
    QVBoxLayout* rows = this->rows();
    if (existing_) {
        activeSwitch_ = new Switch(u"الحساب نشط"_s, u"activeSwitch"_s, content);
        activeSwitch_->setChecked(active_);
        connect(activeSwitch_, &Switch::switchedTo, this, [this](bool on) {
            active_ = on;
            activeSwitch_->setChecked(on);
        });
        rows->addWidget(activeSwitch_);
        return;
    }
    email_ = addField(rows, content,
                      {.key = u"email"_s, .label = u"البريد الإلكتروني *"_s, .leftToRight = true});
    name_ = addField(rows, content, {.key = u"name"_s, .label = u"الاسم (مطلوب للحساب الجديد)"_s});
    phone_ = addField(rows, content,
                      {.key = u"phone"_s,
                       .label = u"رقم الموبايل (اختياري)"_s,
                       .leftToRight = true,
                       .numeric = true});
    password_ = addField(rows, content,
                         {.key = u"password"_s,
                          .label = u"كلمة السر (مطلوب للحساب الجديد)"_s,
                          .leftToRight = true,
                          .obscured = true});
    password_->setHelpText(u"8 حروف على الأقل"_s);
}

// Puts the PIN and the salary side by side with equal stretch. Both exist for new accounts and
// members alike, so request() reads them without a check.
void StaffEditorDialog::buildPinAndSalary(QWidget* content) {
    auto* pair = new QWidget(content);
    auto* side = new QHBoxLayout(pair);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(12);
    pin_ = addField(side, pair,
                    {.key = u"biometric_code"_s,
                     .label = u"رقم البصمة (PIN)"_s,
                     .hint = u"مثال: 101"_s,
                     .leftToRight = true},
                    u"pin"_s, 1);
    salary_ = addField(side, pair,
                       {.key = u"salary"_s, .label = u"المرتب الشهري"_s, .amount = true}, {}, 1);
    rows()->addWidget(pair);
    if (existing_) {
        pin_->setText(existing_->biometricCode);
        // A member without a salary shows an empty field, which request() reads as no salary
        // rather than as zero.
        salary_->setText(existing_->salary.value_or(QString()));
    }
}

// The outer lambda is a plain function that returns the inner coroutine's task. An exception from
// request() therefore leaves it before any call to the repository.
void StaffEditorDialog::bindSubmit() {
    setSubmit([this]() -> QCoro::Task<> {
        // Read now: the request is built before anything is awaited.
        StaffRequest request = this->request();
        std::shared_ptr<FacilityOfficeRepository> office = office_;
        const std::optional<qint64> memberId = existing_ ? existing_->id : std::nullopt;
        // The inner lambda captures nothing and takes everything by value, so its coroutine frame
        // owns the repository, the request and the id. It does not touch the dialog or the outer
        // lambda while it waits.
        return [](std::shared_ptr<FacilityOfficeRepository> office, StaffRequest request,
                  std::optional<qint64> memberId) -> QCoro::Task<> {
            // The variant holds a new account exactly when there is no existing member. The last
            // branch is reached only for a member that has no id, since there is then nothing to
            // address the update to.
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
    const QString label = u"الدور الوظيفي (قالب سريع للصلاحيات)"_s;
    // With no role to give, the member keeps the one it has: shown as it is sent.
    if (roles.isEmpty()) {
        auto* box = new QWidget(content);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 4, 0, 4);
        column->setSpacing(4);
        column->addWidget(textLabel(label, u"roleShownLabel"_s, box));
        QLabel* shown = textLabel(rtl(role_.label()), u"roleShown"_s, box, {0, QFont::DemiBold});
        column->addWidget(shown);
        rows()->addWidget(box);
        return;
    }
    roleChoice_ = choiceRow(label, u"roleChoice"_s, content, rows());
    // A role that is not offered is shown as its own entry, so that what shows is what is sent.
    QList<StaffRole> entries = roles;
    // With A and B offered and a member holding C, the entries become C, A, B and C is selected.
    // The role none is not added, as it is no choice to offer.
    if (!entries.contains(role_) && !(role_ == StaffRole::none))
        entries.prepend(role_);
    for (const StaffRole& role : entries)
        roleChoice_->addItem(rtl(role.label()), role.text());
    roleChoice_->setCurrentIndex(std::max(0, roleChoice_->findData(role_.text())));
    // Each entry stores the role's text, which is parsed back into a role here. Using activated
    // keeps the initial selection above from replacing the member's own permissions with the
    // role's defaults.
    connect(roleChoice_, &QComboBox::activated, this, [this](int index) {
        chooseRole(StaffRole::parse(roleChoice_->itemData(index).toString()));
    });
}

// Without doctors no row is built and doctorRow_ stays null. A link the member already has remains
// in doctor_ and is still sent for a doctor.
void StaffEditorDialog::buildDoctor(QWidget* content) {
    if (staff_.doctors.isEmpty())
        return;
    doctorChoice_ =
        choiceRow(u"ربط بسجل الطبيب"_s, u"doctorChoice"_s, content, rows(), &doctorRow_);
    QList<QPair<qint64, QString>> entries;
    for (const StaffDoctorOption& doctor : staff_.doctors)
        entries.append({doctor.id, rtl(doctor.name)});
    linkChoice(doctorChoice_, u"بدون ربط"_s, entries, u"طبيب رقم "_s, &doctor_);
    // The row's first visibility follows the starting role; later changes come through
    // chooseRole().
    showDoctorChoice();
}

// Without shifts there is no drop-down, but shift_ keeps the member's stored shift, so saving
// sends the same one again.
void StaffEditorDialog::buildShift(QWidget* content) {
    if (staff_.shifts.isEmpty())
        return;
    shiftChoice_ = choiceRow(u"الوردية"_s, u"shiftChoice"_s, content, rows());
    QList<QPair<qint64, QString>> entries;
    for (const StaffShiftOption& shift : staff_.shifts)
        entries.append({shift.id, rtl(shift.name) + u" ("_s + ltr(shift.startsAt) + u" - "_s +
                                      ltr(shift.endsAt) + u")"_s});
    linkChoice(shiftChoice_, u"الوردية الافتراضية"_s, entries, u"وردية رقم "_s, &shift_);
}

void StaffEditorDialog::buildPermissions(QWidget* content) {
    auto* header = new QWidget(content);
    auto* line = new QHBoxLayout(header);
    line->setContentsMargins(0, 8, 0, 0);
    // The title starts empty because showPermissions() writes its text. It must exist before that
    // first call at the end of this method.
    permissionsTitle_ = textLabel(QString(), u"permissionsTitle"_s, header, {0, QFont::Bold});
    line->addWidget(permissionsTitle_, 1);
    QPushButton* defaults = textButton(u"الافتراضي"_s, u"defaultPermissions"_s, header);
    QPushButton* all = textButton(u"الكل"_s, u"allPermissions"_s, header);
    QPushButton* none = textButton(u"مسح"_s, u"clearPermissions"_s, header);
    line->addWidget(defaults);
    line->addWidget(all);
    line->addWidget(none);
    rows()->addWidget(header);
    // The role is read at the click, so the defaults are those of the role chosen by then, not of
    // the one the dialog opened with.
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
            // The maximum policy keeps the box no wider than its own text, so a click on the empty
            // rest of the row does not change a permission.
            tick->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
            // Reacts to clicked, not toggled: setChecked() in showPermissions() emits toggled as
            // well, which would call back into this handler during a refresh.
            connect(tick, &QCheckBox::clicked, this, [this, key = entry.key](bool on) {
                // Removing the key before adding it keeps each key single. A key ticked again
                // moves to the end of the list.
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

// Choosing the entry that is already selected also emits activated, so it resets hand-made ticks
// to the role's defaults too.
void StaffEditorDialog::chooseRole(const StaffRole& role) {
    role_ = role;
    // A role is a template: its defaults replace what was ticked.
    setPermissions(staff_.defaultsFor(role));
    showDoctorChoice();
}

// Replaces the whole list for a role choice and for the three header buttons. A single tick edits
// permissions_ directly and then refreshes in the same way.
void StaffEditorDialog::setPermissions(QStringList keys) {
    permissions_ = uniqueKeys(keys);
    showPermissions();
}

// Brings the title and every tick in line with permissions_, which is the source of truth; the
// boxes are never read. Call it after each change of that list.
void StaffEditorDialog::showPermissions() {
    permissionsTitle_->setText(u"الصلاحيات ("_s + Fmt::n(double(permissions_.size())) + u" من "_s +
                               Fmt::n(double(staff_.catalog.size())) + u")"_s);
    for (const auto& [key, tick] : std::as_const(ticks_))
        tick->setChecked(permissions_.contains(key));
}

// Hiding the row leaves doctor_ as it was, so switching away from doctor and back keeps the chosen
// link. request() leaves it out for other roles.
void StaffEditorDialog::showDoctorChoice() {
    if (doctorRow_)
        doctorRow_->setVisible(role_ == StaffRole::doctor);
}

// Builds the request from the current state without changing the dialog, so it can run again after
// a refusal. The first problem found is the one reported: the e-mail, then the salary.
StaffRequest StaffEditorDialog::request() const {
    // The missing e-mail is refused before anything else is read.
    const QString email = existing_ ? QString() : email_->text().trimmed();
    if (!existing_ && email.isEmpty())
        throw ApiException(u"اكتب البريد الإلكتروني."_s);
    // Devices record ASCII codes, and a salary typed in Arabic-Indic digits is the same number.
    const QString pin = typedText(pin_->text());
    std::optional<double> salary;
    // A blank salary is allowed and leaves the value empty. Only text that is present and cannot
    // be read as a number is refused.
    if (!isBlank(salary_->text())) {
        salary = decimalNumber(salary_->text());
        if (!salary)
            throw ApiException(u"اكتب المرتب الشهري رقمًا."_s);
    }
    const bool doctor = role_ == StaffRole::doctor;

    if (!existing_) {
        NewStaffMember member;
        member.email = email;
        member.role = role_.text();
        // An empty name, password or phone is left unset instead of being sent as an empty string.
        if (const QString name = name_->text().trimmed(); !name.isEmpty())
            member.name = name;
        // The password is taken exactly as typed, without trimming, because spaces at its ends are
        // part of it.
        if (const QString password = password_->text(); !password.isEmpty())
            member.password = password;
        if (const QString phone = typedText(phone_->text()); !phone.isEmpty())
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
    // For any role but doctor the link is left out altogether, even if one is stored. For a
    // doctor, with 4 stored: choosing 9 sends 9, choosing "none" sends an explicit empty value,
    // and with nothing stored or chosen the field stays unset.
    if (doctor) {
        if (doctor_)
            changes.doctorId = doctor_;
        else if (existing_->doctorId)
            changes.doctorId = std::optional<qint64>();
    }
    return changes;
}

// The dialog's parent is the window of context, not context itself, so it does not go away with a
// widget that is replaced inside that window. A null context gives a dialog without a parent.
QCoro::Task<bool> openStaffEditor(QWidget* context,
                                  std::shared_ptr<FacilityOfficeRepository> office,
                                  StaffAnswer staff, std::optional<StaffMember> existing) {
    auto* dialog = new StaffEditorDialog(std::move(office), std::move(staff), std::move(existing),
                                         context ? context->window() : nullptr);
    co_return co_await runForm(dialog);
}

} // namespace zuvo
