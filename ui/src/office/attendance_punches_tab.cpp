/*
 * Lists the punches of a date range as painted rows and gives managers two actions on them:
 * binding an unowned punch to a staff member, and deleting one. show() stores the range and points
 * the view at logsProvider; each answer goes to showPunches(), which keeps a copy in punches_ and
 * hands keyed records to the list. A row button yields only a key, so punchOf() finds the punch
 * again in punches_ and the coroutine works on its own copy. The rows are not edited after a
 * change: changed_ tells the owner, whose refresh brings new data. The coroutines can outlast the
 * tab, so they test self before using it after a wait.
 */
#include "ui/src/office/attendance_punches_tab.h"

#include "core/src/fmt/fmt.h"
#include "core/src/models/staff_records.h"
#include "core/src/providers_office.h"
#include "core/src/theme/colors.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "ui/src/common/change_step.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/modal.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/common/switch.h"
#include "ui/src/office/attendance_data.h"

#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace attendance_screen {

namespace {

// The same two texts are spelled out again in bindPunchActions(), where they name the button and
// pick the coroutine, so both places have to change together.
const QString kBind = u"bind"_s;
const QString kDelete = u"delete"_s;

} // namespace

QString sourceWording(const Punch& punch) {
    switch (punch.source) {
    case PunchSource::app:
        return u"تطبيق"_s;
    case PunchSource::manual:
        return u"يدوي"_s;
    case PunchSource::biometricAdms:
        return u"بصمة (مباشر)"_s;
    case PunchSource::biometricAgent:
        return u"جهاز البصمة"_s;
    case PunchSource::csv:
        return u"ملف CSV"_s;
    case PunchSource::other:
        break;
    }
    // Reached only for a source with no wording of its own: the text that came with the punch is
    // shown instead.
    return rtl(punch.sourceText);
}

// The key is passed in and not read from the punch, because showPunches() makes up a key for a
// punch without an id.
OfficeRow punchRow(const Punch& punch, qint64 key, bool manage) {
    OfficeRow row;
    row.key = key;
    row.icon = punch.out ? u"logout"_s : u"login"_s;
    row.iconColor = punch.out ? Colors::warning : Colors::success;
    row.title = punch.memberName
                    ? rtl(*punch.memberName)
                    : u"كود بصمة غير مربوط: "_s + ltr(punch.biometricCode.value_or(QString()));
    // In local time, as every other screen shows times.
    row.lines.append(punch.punchedAt ? Fmt::dateTime(*punch.punchedAt) : ltr(punch.punchedAtText));
    QString source = sourceWording(punch);
    // The device name joins the source on one line, so a row has two lines with or without a
    // device.
    if (punch.deviceName)
        source += u" · "_s + rtl(*punch.deviceName);
    row.lines.append(source);
    if (manage) {
        // The button follows bound while the title follows memberName, so the two are decided
        // separately.
        if (!punch.bound)
            row.buttons.append(RowButton{kBind, {}, u"ربط"_s, {}, u"ربط"_s});
        row.buttons.append(RowButton{kDelete, u"delete_outline"_s, {}, Colors::error, u"حذف"_s});
    }
    return row;
}

RowBuilding<Punch, OfficeRow> punchBuilding(bool manage) {
    return {
        .build = [manage](const Punch& punch, qint64 key) { return punchRow(punch, key, manage); },
        .outline =
            [](const Punch&, qint64 key) {
                // The two blank lines match the two that punchRow() appends for every punch; a
                // line added there has to be added here too.
                OfficeRow outline;
                outline.key = key;
                outline.lines = {QString(), QString()};
                return outline;
            }};
}

// The clicked entry writes its id to a shared value that is read once the dialog has ended.
// Closing without a click leaves that value empty, so callers must treat an absent result as a
// cancel.
QCoro::Task<std::optional<qint64>> chooseOne(QWidget* context, QString title,
                                             QList<QPair<qint64, QString>> entries) {
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(u"choiceDialog"_s);
    const DialogLayout layout = layOutDialog(dialog, title);
    // Shared by the click handlers and this coroutine, so reading it after runModal() does not
    // depend on the dialog still existing.
    auto chosen = std::make_shared<std::optional<qint64>>();
    for (const auto& [id, text] : entries) {
        QPushButton* entry = textButton(text, u"choice-"_s + QString::number(id), dialog);
        QObject::connect(entry, &QPushButton::clicked, dialog, [dialog, chosen, id = id] {
            *chosen = id;
            // Comes after the id is stored, since accepting ends the wait in runModal().
            dialog->accept();
        });
        layout.content->addWidget(entry, 0, Qt::AlignLeading);
    }
    co_await runModal(dialog);
    co_return *chosen;
}

} // namespace attendance_screen

using attendance_screen::logsProvider;

AttendancePunchesTab::AttendancePunchesTab(kit::ProviderContainer& container, qint64 facilityId,
                                           bool manage, std::function<void(bool)> setUnmatched,
                                           std::function<void()> changed, QWidget* parent)
    : QWidget(parent), container_(container), facilityId_(facilityId), manage_(manage),
      setUnmatched_(std::move(setUnmatched)), changed_(std::move(changed)) {
    setObjectName(u"attendancePunchesTab"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (manage_) {
        auto* row = new QWidget(this);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(16, 8, 16, 0);
        switch_ = new Switch(u"عرض بصمات غير مربوطة بموظف فقط"_s, u"unmatchedSwitch"_s, row);
        line->addWidget(switch_);
        // The screen keeps the flag; it comes back through show().
        connect(switch_, &Switch::switchedTo, this, [this](bool on) {
            if (setUnmatched_)
                setUnmatched_(on);
        });
        layout->addWidget(row);
    }
    // The first answer builds the list and binds its buttons; later answers for the same range
    // refill that list through the updater below. A false from the updater reports that there is
    // no list to refill.
    view_ = new AsyncView<QList<Punch>>(
        [this](const QList<Punch>& punches) -> QWidget* {
            list_ = new OfficeRowList(u"punchList"_s, 748);
            showPunches(punches);
            bindPunchActions(list_);
            return list_;
        },
        {}, this);
    view_->setUpdater([this](QWidget*, const QList<Punch>& punches) {
        if (!list_)
            return false;
        showPunches(punches);
        return true;
    });
    layout->addWidget(view_, 1);
}

void AttendancePunchesTab::show(const QString& from, const QString& to, bool unmatched) {
    // Only a manager narrows the list.
    unmatched = manage_ && unmatched;
    // Repeated calls with unchanged values stop here. shown_ lets the first call through even if
    // its values equal the fields' initial ones, two empty texts and false.
    if (shown_ && from == from_ && to == to_ && unmatched == unmatched_)
        return;
    shown_ = true;
    from_ = from;
    to_ = to;
    unmatched_ = unmatched;
    // The fields are already stored, so if this brings the same flag back through the screen, the
    // nested show() stops at the check above.
    if (switch_)
        switch_->setChecked(unmatched);
    // Forgetting the old list makes the updater decline, so the new range gets a list of its own.
    list_ = nullptr;
    view_->watch(container_, logsProvider({from, facilityId_, to, unmatched}));
    QPointer<kit::ProviderContainer> owner(&container_);
    view_->setRetry([owner] {
        if (owner)
            owner->invalidate(logsProvider);
    });
}

void AttendancePunchesTab::showPunches(const QList<Punch>& punches) {
    // Replaced before the empty case returns, so punchOf() cannot find a punch that has left the
    // list.
    punches_ = punches;
    if (punches.isEmpty()) {
        OfficeRow none;
        none.key = 0;
        none.title = u"لا توجد حركات مسجّلة."_s;
        list_->setRows({std::move(none)});
        return;
    }
    // Copies share the punches' texts: only the rows shown are ever formatted.
    QList<Keyed<Punch>> records;
    records.reserve(punches.size());
    // Punches without an id count down from -1: ids 40, none, none give the keys 40, -1, -2. Rows
    // stay distinct, and 0 is left to the line for an empty list.
    qint64 standIn = 0;
    for (const Punch& punch : punches)
        records.append({punch.id ? *punch.id : --standIn, punch});
    list_->setRecords(std::move(records), attendance_screen::punchBuilding(manage_));
}

// The pointer leads into punches_ and lasts only until showPunches() replaces it, so copy the
// punch before any wait. Made-up keys find nothing, since only real ids are compared.
const Punch* AttendancePunchesTab::punchOf(qint64 key) const {
    for (const Punch& punch : punches_)
        if (punch.id && *punch.id == key)
            return &punch;
    return nullptr;
}

void AttendancePunchesTab::bindPunchActions(OfficeRowList* list) {
    const QPointer<AttendancePunchesTab> self(this);
    // On the page, so that a list a reload or another range builds shows the punch busy too.
    const kit::ScopeFinder scope = kit::scopeOf<ScreenPage>();
    // For key 40 the two actions run under punch/40/bind and punch/40/delete, so each button has
    // its own entry in the page's scope.
    for (const QString& what : {u"bind"_s, u"delete"_s})
        list->bindButton(
            what, scope,
            [what](qint64 key) { return u"punch/"_s + QString::number(key) + u"/"_s + what; },
            [self, what](qint64 key) -> kit::ActionScope::Action {
                // Looked up at the press, not when the row was built. An empty action is returned
                // if the tab is gone, the right is missing or the punch has no id.
                const Punch* punch = self && self->manage_ ? self->punchOf(key) : nullptr;
                if (!punch)
                    return {};
                return [self, punch = *punch, what] {
                    return what == u"bind" ? bind(self, punch) : remove(self, punch);
                };
            });
}

// Reads self and punch.id before its first wait, so both must be present at the call. The punch is
// taken by value because the list may be replaced while the dialog is open.
QCoro::Task<> AttendancePunchesTab::bind(QPointer<AttendancePunchesTab> self, Punch punch) {
    const qint64 id = *punch.id;
    QPointer<kit::ProviderContainer> container(&self->container_);
    const qint64 facilityId = self->facilityId_;
    std::exception_ptr failure;
    // One try covers loading the staff, the choice and the binding, so a failure in any of them
    // ends in the same message below.
    try {
        // Loaded on every press: the staff may have changed since.
        const auto office = container->read(facilityOfficeProvider(facilityId));
        const StaffAnswer staff = co_await office->staff();
        // Members without an id are left out, since the id is what bindPunch() sends.
        QList<QPair<qint64, QString>> entries;
        for (const StaffMember& member : staff.members)
            if (member.id)
                entries.append(
                    {*member.id, rtl(member.name) + u" ("_s + ltr(member.role.text()) + u")"_s});
        if (self && !entries.isEmpty()) {
            // Named: this compiler destroys some temporaries of a co_await twice.
            QString title =
                u"ربط كود البصمة ("_s + ltr(punch.biometricCode.value_or(QString())) + u") بموظف"_s;
            const std::optional<qint64> member =
                co_await attendance_screen::chooseOne(self, std::move(title), std::move(entries));
            // A dialog closed without a choice, or a tab or container that went away meanwhile,
            // sends nothing.
            if (member && self && container) {
                const auto attendance = container->read(attendanceRepositoryProvider(facilityId));
                co_await attendance->bindPunch(id, *member);
                if (self) {
                    showInfo(self, u"تم الربط وحفظ رقم البصمة للموظف."_s);
                    if (self->changed_)
                        self->changed_();
                }
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self)
        showError(self, failure);
}

QCoro::Task<> AttendancePunchesTab::remove(QPointer<AttendancePunchesTab> self, Punch punch) {
    const qint64 id = *punch.id;
    const QString who =
        punch.memberName ? rtl(*punch.memberName) : ltr(punch.biometricCode.value_or(QString()));
    // Names the punch as its row does, by member or code and then time, so the user can check
    // which one is about to go.
    QString what = who + u" · "_s +
                   (punch.punchedAt ? Fmt::dateTime(*punch.punchedAt) : ltr(punch.punchedAtText));
    QString confirm = u"حذف"_s;
    QString question = u"حذف البصمة نهائيًا؟"_s;
    const bool confirmed = co_await confirmDialog(self, std::move(what), std::move(confirm),
                                                  std::move(question), true);
    if (confirmed && self) {
        const auto attendance =
            self->container_.read(attendanceRepositoryProvider(self->facilityId_));
        // Runs after the request, when the tab may have been closed, hence the test of self
        // inside.
        const std::function<void()> reload = [self] {
            if (self && self->changed_)
                self->changed_();
        };
        QCoro::Task<std::optional<Json>> removing =
            runChange(self.data(), attendance->deletePunch(id), reload);
        co_await std::move(removing);
    }
}

} // namespace zuvo
