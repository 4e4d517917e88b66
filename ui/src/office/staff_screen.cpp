/*
 * Shows the facility's staff to its owner and carries out changes to members. One provider per
 * facility loads the answer, which feeds both the row list and the button for a new account; the
 * latest answer is kept in staff_, where row keys are resolved to members. Pressing a row opens
 * the editor, and its menu offers quick changes that are sent directly. After a successful save or
 * change the provider is invalidated, so fresh data comes back by the same path instead of being
 * patched locally.
 */
#include "ui/src/office/staff_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/providers_office.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "kit/widgets/action_binding.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/office_rows.h"
#include "ui/src/office/staff_editor.h"

#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace office_screens {

namespace {

// Takes the repository by value so that the coroutine frame keeps it alive until the answer
// arrives.
QCoro::Task<StaffAnswer> loadStaff(std::shared_ptr<FacilityOfficeRepository> office) {
    co_return co_await office->staff();
}

} // namespace

const kit::AsyncProviderFamily<StaffAnswer, qint64> staffProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        // Watching the repository's provider, rather than reading it once, makes the staff load
        // again when that provider gives another repository.
        return loadStaff(ref.watch(facilityOfficeProvider(facilityId)));
    }};

namespace {

// Names the row's menu button. memberRow() sets it and buildList() follows it to show the busy
// state, so both must use the same text.
const QString kMenu = u"menu"_s;

} // namespace

// Turns a member into a row without touching the screen. The owner's row gets a chip and neither
// menu nor tap, so it cannot be edited from here; every other row gets both. The key comes from
// the caller, since a member may have no id.
OfficeRow memberRow(const StaffAnswer& staff, const StaffMember& member, qint64 key) {
    OfficeRow row;
    row.key = key;
    row.icon = member.active ? u"person"_s : u"person_off"_s;
    row.title = rtl(member.name);
    row.lines.append(ltr(member.email));
    QString role = rtl(member.role.label());
    if (!member.active)
        role += u" · موقوف"_s;
    if (member.invited)
        role += u" · دعوة معلقة"_s;
    row.lines.append(role);
    const bool owner = member.role == StaffRole::owner;
    if (!owner) {
        QString rights = u"الصلاحيات: "_s + Fmt::n(double(member.permissions.size()));
        if (!member.biometricCode.isEmpty())
            rights += u" · بصمة: "_s + ltr(member.biometricCode);
        if (member.shiftId) {
            // A shift id that yields no name adds nothing to the line, instead of a label with an
            // empty value.
            const QString shift = staff.shiftName(*member.shiftId);
            if (!shift.isEmpty())
                rights += u" · وردية: "_s + rtl(shift);
        }
        row.lines.append(rights);
    }
    if (member.role == StaffRole::doctor && !member.doctorId)
        row.lines.append(u"غير مربوط بطبيب بعد (لن يطّلع على الحجوزات)"_s);
    if (owner) {
        row.trailing = u"المالك"_s;
        row.trailingChip = true;
    } else {
        row.buttons.append(RowButton{kMenu, u"more_vert"_s, {}, {}, u"خيارات"_s});
        row.tappable = true;
    }
    return row;
}

// Each entry pairs a value with its text. The values are a small code that menuChange() reads
// back: "edit", "toggle", "doc:" with an id, "role:" with the role's text. Change both methods
// together. The linked doctor and the current role are left out, as choosing them would change
// nothing.
QList<QPair<QString, QString>> memberMenu(const StaffAnswer& staff, const StaffMember& member) {
    QList<QPair<QString, QString>> entries;
    entries.append({u"edit"_s, u"تعديل الصلاحيات والبصمة والوردية"_s});
    if (member.role == StaffRole::doctor)
        for (const StaffDoctorOption& doctor : staff.doctors)
            if (!member.doctorId || doctor.id != *member.doctorId)
                entries.append(
                    {u"doc:"_s + QString::number(doctor.id), u"ربط بـ"_s + rtl(doctor.name)});
    entries.append({u"toggle"_s, member.active ? u"إيقاف الموظف"_s : u"تفعيل الموظف"_s});
    for (const StaffRole& role : staff.offeredRoles())
        if (!(role == member.role))
            entries.append({u"role:"_s + role.text(), u"تغيير الدور إلى "_s + rtl(role.label())});
    return entries;
}

// Sets just the one field the value names and leaves the rest of the changes unset. For an active
// member "toggle" gives active = false; "doc:12" gives doctor 12. "edit", an unknown value or an
// id that is no number gives nothing.
std::optional<StaffChanges> menuChange(const StaffMember& member, const QString& value) {
    StaffChanges changes;
    if (value == u"toggle") {
        changes.active = !member.active;
        return changes;
    }
    if (value.startsWith(u"doc:")) {
        bool ok = false;
        const qint64 id = value.mid(4).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
        changes.doctorId = id;
        return changes;
    }
    if (value.startsWith(u"role:")) {
        // Only the role: the member's permissions stay as they are.
        changes.role = value.mid(5);
        return changes;
    }
    return std::nullopt;
}

} // namespace office_screens

using office_screens::staffProvider;

namespace {

using office_screens::kMenu;

// The action key of a change of one member, whichever entry it came from.
const QString kChanging = u"staff/"_s;
QString changingKey(qint64 memberId) {
    return kChanging + QString::number(memberId);
}

} // namespace

// For anyone but the owner the constructor ends at the lock notice, so there is no list, no button
// and no subscription. For the owner it sets up two watchers of the same provider: the view for
// the list and a listener for the button.
StaffScreen::StaffScreen(kit::ProviderContainer& container, qint64 facilityId, const QString& role,
                         const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"الموظفون والصلاحيات"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId) {
    setObjectName(u"staffScreen"_s);
    if (!access::isOwner(StaffRole::parse(role))) {
        // Nothing is loaded for anyone but the owner.
        auto* lock = new QWidget;
        lock->setObjectName(u"staffLocked"_s);
        auto* column = new QVBoxLayout(lock);
        column->addStretch(1);
        column->addWidget(iconLabel(u"lock"_s, mutedColor(lock), 48, lock), 0, Qt::AlignCenter);
        QLabel* text = textLabel(u"إدارة حسابات الموظفين وصلاحياتهم متاحة لمالك المنشأة فقط."_s,
                                 u"staffLockedText"_s, lock);
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        column->addStretch(1);
        setBody(lock);
        return;
    }

    auto* view = AsyncView<StaffAnswer>::watching(
        container, staffProvider(facilityId),
        [this](const StaffAnswer& staff) { return buildList(staff); }, this);
    // Once the list exists, a new answer only replaces its rows and the widget stays. staff_ is
    // set first, so a key pressed afterwards is looked up in the answer the rows came from.
    view->setUpdater([this](QWidget*, const StaffAnswer& staff) {
        if (!list_)
            return false;
        staff_ = staff;
        list_->setRows(rowsOf(staff));
        return true;
    });
    setBody(view);

    // The button's action holds a guarded pointer, which turns null if the page is destroyed.
    const QPointer<StaffScreen> self(this);
    BusyButton* add = setFloatingButton(u"موظف جديد"_s, u"person_add"_s, u"newStaffButton"_s,
                                        [self] { return openEditor(self, std::nullopt); });
    // Stays hidden until an answer offers at least one role, because a new account needs a role to
    // be given.
    add->hide();
    // The answer at hand (kept through a reload) decides the button, whatever the view shows.
    watching_ = container.listen(
        staffProvider(facilityId), this,
        [this](const kit::AsyncValue<StaffAnswer>& value) {
            // A state without a value, such as a failed first load, leaves staff_ as it was.
            if (value.hasValue())
                staff_ = *value.value();
            if (BusyButton* button = floatingButton())
                button->setVisible(staff_ && !staff_->offeredRoles().isEmpty());
        },
        true);
}

QWidget* StaffScreen::buildList(const StaffAnswer& staff) {
    staff_ = staff;
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 8, 0, 0);
    list_ = new OfficeRowList(u"staffList"_s, 740, column);
    list_->setRows(rowsOf(staff));
    // The menu's changes run on the page; its button is busy while one of its member runs.
    list_->followButton(kMenu, kit::scopeOf(kit::ActionScope::of<ScreenPage>(this)), &changingKey);
    layout->addWidget(list_);
    connect(list_, &OfficeRowList::rowPressed, this, [this](qint64 key) {
        // The member is copied into the editor's argument, so the dialog does not depend on
        // staff_, which a reload may replace while it is open.
        if (const StaffMember* member = memberOf(key))
            kit::detach(openEditor(QPointer<StaffScreen>(this), *member));
    });
    connect(list_, &OfficeRowList::buttonPressed, this,
            [this](qint64 key, const QString&) { openMenu(key); });
    return column;
}

QList<OfficeRow> StaffScreen::rowsOf(const StaffAnswer& staff) const {
    QList<OfficeRow> rows;
    rows.reserve(staff.members.size());
    qint64 standIn = 0;
    for (const StaffMember& member : staff.members)
        rows.append(office_screens::memberRow(staff, member, member.id ? *member.id : --standIn));
    return rows;
}

// The pointer refers into staff_ and is valid only until the next answer replaces it. Use it at
// once or copy the member; do not hold it across a wait.
const StaffMember* StaffScreen::memberOf(qint64 key) const {
    if (!staff_)
        return nullptr;
    qint64 standIn = 0;
    for (const StaffMember& member : staff_->members)
        if ((member.id ? *member.id : --standIn) == key)
            return &member;
    return nullptr;
}

void StaffScreen::openMenu(qint64 key) {
    // The key may no longer match a member after a reload, and the owner has no menu, so both
    // cases end here.
    const StaffMember* member = memberOf(key);
    if (!member || member->role == StaffRole::owner)
        return;
    if (menu_)
        menu_->deleteLater();
    auto* menu = new QMenu(this);
    menu->setObjectName(u"staffRowMenu"_s);
    // The menu deletes itself once closed, so each opening builds a new one from the member's
    // current state.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QPointer<StaffScreen> self(this);
    for (const auto& [value, text] : office_screens::memberMenu(*staff_, *member)) {
        QAction* action = menu->addAction(text);
        action->setData(value);
        // Editing looks the member up again when the entry is chosen, so the form starts from the
        // newest answer. The changes below are fixed when the menu is built.
        if (value == u"edit") {
            connect(action, &QAction::triggered, this, [self, key] {
                if (const StaffMember* shown = self ? self->memberOf(key) : nullptr)
                    kit::detach(openEditor(self, *shown));
            });
            continue;
        }
        // The change the entry's text offers, from the member as this menu shows it: a reload
        // under the open menu does not turn it round. One change of a member at a time.
        const std::optional<StaffChanges> changes = office_screens::menuChange(*member, value);
        if (!changes || !member->id)
            continue;
        // The action's key is built from the member's id, which is also its row key. That match
        // lets the list mark the right row's button busy. The id and the changes are copied, as
        // member may be gone by the time the entry is chosen.
        kit::bindAction<ScreenPage>(
            action, changingKey(*member->id),
            [self, id = *member->id, changes = *changes] { return change(self, id, changes); });
    }
    menu_ = menu;
    // The menu opens at the row's button; the name given here must equal kMenu for the button to
    // be found.
    list_->popupRowMenu(menu, list_->buttonRect(key, u"menu"_s));
}

// Takes a guarded pointer by value because the page may be destroyed while the dialog is open, so
// it is checked again after the wait. Cancelling returns false and reloads nothing.
QCoro::Task<> StaffScreen::openEditor(QPointer<StaffScreen> self,
                                      std::optional<StaffMember> existing) {
    if (!self || !self->staff_)
        co_return;
    const auto office = self->container_.read(facilityOfficeProvider(self->facilityId_));
    const bool saved = co_await openStaffEditor(self, office, *self->staff_, std::move(existing));
    if (saved && self)
        self->reload();
}

QCoro::Task<> StaffScreen::change(QPointer<StaffScreen> self, qint64 memberId,
                                  StaffChanges changes) {
    const auto office = self->container_.read(facilityOfficeProvider(self->facilityId_));
    // The failure is stored so that one check of self after the try block covers both outcomes. If
    // the page is gone, neither a message nor a reload follows, though the update may have reached
    // the server.
    std::exception_ptr failure;
    try {
        co_await office->updateStaff(memberId, std::move(changes));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        showError(self, failure);
        co_return;
    }
    self->reload();
}

// Invalidates only this facility's entry. The list and the new-account button both watch it, so
// one call refreshes both.
void StaffScreen::reload() {
    container_.invalidate(staffProvider(facilityId_));
}

} // namespace zuvo
