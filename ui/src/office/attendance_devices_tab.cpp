/*
 * Shows the facility's fingerprint devices and work shifts in one scrolling page, each under a
 * heading with an add button, and handles adding and deleting them. Both lists are drawn from
 * providers, and after a successful change the tab calls the changed callback it was given; it
 * does not edit the lists itself. Adding and deleting are static coroutines that hold the tab
 * through a QPointer and test it again after waiting, since the tab can be closed while a dialog
 * or request is open. Adding a device ends with a dialog showing its sync token, while a shift is
 * saved from within its form.
 */
#include "ui/src/office/attendance_devices_tab.h"

#include "core/src/api/api_exception.h"
#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/providers_office.h"
#include "kit/widgets/action_binding.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/change_step.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/modal.h"
#include "ui/src/common/row_card.h"
#include "ui/src/common/secret_once_dialog.h"
#include "ui/src/office/attendance_data.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;
using attendance_screen::devicesProvider;
using attendance_screen::shiftsProvider;

namespace attendance_screen {

// A blank text means the usual 15 minutes, the value the shift form starts with. Other text must
// read as a whole number; "abc" gives no value, which sendShift turns into a refusal.
std::optional<qint64> graceMinutesOf(const QString& text) {
    if (isBlank(text))
        return 15;
    return wholeNumber(text);
}

} // namespace attendance_screen

namespace {

QWidget* heading(const QString& text, const QString& objectName, BusyButton* add, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 12, 0, 4);
    line->addWidget(textLabel(text, objectName, row, {16, QFont::Bold}), 1);
    // Adding the button to the row's layout also makes the row its parent, in place of the page it
    // was created with.
    line->addWidget(add);
    return row;
}

} // namespace

// The repository is read once here and kept for the tab's later calls. The two lists watch their
// providers separately, so one can be redrawn without the other.
AttendanceDevicesTab::AttendanceDevicesTab(kit::ProviderContainer& container, qint64 facilityId,
                                           std::function<void()> changed, QWidget* parent)
    : QWidget(parent), container_(container), facilityId_(facilityId),
      attendance_(container.read(attendanceRepositoryProvider(facilityId))),
      changed_(std::move(changed)) {
    setObjectName(u"attendanceDevicesTab"_s);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new BodyColumn(748, BodyColumn::Scrolling::Yes);
    page->setObjectName(u"devicesPage"_s);
    outer->addWidget(page);
    QVBoxLayout* column = page->column();
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(8);

    const QPointer<AttendanceDevicesTab> self(this);
    // The callback returns the coroutine's task to the button and is not a coroutine itself. The
    // weak pointer is copied into addDevice's parameter, so the running task does not depend on
    // this closure.
    auto* addDeviceButton = new BusyButton(
        u"إضافة جهاز"_s, [self] { return addDevice(self); }, std::nullopt, page);
    addDeviceButton->setObjectName(u"addDeviceButton"_s);
    setIdleIcon(addDeviceButton, u"fingerprint"_s);
    column->addWidget(heading(u"أجهزة البصمة"_s, u"devicesHeading"_s, addDeviceButton, page));
    column->addWidget(AsyncView<QList<PunchDevice>>::watching(
        container, devicesProvider(facilityId),
        [this](const QList<PunchDevice>& devices) { return deviceCards(devices); }, page));

    auto* addShiftButton = new BusyButton(
        u"إضافة وردية"_s, [self] { return addShift(self); }, std::nullopt, page);
    addShiftButton->setObjectName(u"addShiftButton"_s);
    setIdleIcon(addShiftButton, u"schedule"_s);
    column->addWidget(
        heading(u"الورديات ومواعيد العمل"_s, u"shiftsHeading"_s, addShiftButton, page));
    column->addWidget(AsyncView<QList<WorkShift>>::watching(
        container, shiftsProvider(facilityId),
        [this](const QList<WorkShift>& shifts) { return shiftCards(shifts); }, page));
    column->addStretch(1);
}

// Builds the card shared by devices and shifts. The remove argument does not delete anything: it
// is called once, here, with the finished card's bin so that the caller can bind its action to it.
// An empty function gives a card without a bin.
QWidget* AttendanceDevicesTab::binCard(const QString& objectName, const QString& iconName,
                                       const QString& title, const QStringList& lines,
                                       std::function<void(QToolButton*)> remove, QWidget* parent) {
    OfficeRow row{.icon = iconName, .title = title, .lines = lines};
    // The part names derive from objectName: "deviceCard" gives "deviceCardDelete",
    // "deviceCardTitle" and "deviceCardLine". The bin is looked up by the same id it was created
    // with, so both must come from this variable.
    const QString bin = objectName + u"Delete"_s;
    if (remove)
        row.buttons = {
            {.id = bin, .icon = u"delete_outline"_s, .color = errorColor(), .name = u"حذف"_s}};
    QFrame* box = rowCard(objectName, row, parent,
                          {.title = objectName + u"Title"_s, .line = objectName + u"Line"_s});
    if (remove)
        remove(qobject_cast<QToolButton*>(rowCardButton(box, bin)));
    return box;
}

// Called with each loaded device list and returns a new widget for it. An empty list shows the
// text passed to cardColumn instead of cards.
QWidget* AttendanceDevicesTab::deviceCards(const QList<PunchDevice>& devices) {
    auto* list = new QWidget;
    list->setObjectName(u"devicesList"_s);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QPointer<AttendanceDevicesTab> self(this);
    cardColumn<PunchDevice>(
        column, devices, {u"لا توجد أجهزة بصمة مضافة بعد."_s, u"noDevices"_s},
        [&](const PunchDevice& device) -> QWidget* {
            // Just the token's prefix is shown, followed by an ellipsis; a missing serial number
            // appears as a dash.
            QStringList lines{ltr(u"SN:"_s) + u" "_s + ltr(device.serialNumber.value_or(u"—"_s)) +
                              u" · "_s + ltr(device.tokenPrefix) + u"…"_s};
            if (device.lastSyncAt)
                lines.append(u"آخر مزامنة: "_s + ltr(*device.lastSyncAt));
            std::function<void(QToolButton*)> remove;
            // Without an id there is nothing to delete, so remove stays empty and the card has no
            // bin. The id and name are copied because the bound action runs long after this method
            // and its device reference are gone.
            if (device.id)
                remove = [self, id = *device.id, name = device.name](QToolButton* button) {
                    // Reading through self is fine at this point, as binCard calls this function
                    // while the tab is still building the card. The later request uses the
                    // captured repository instead.
                    const auto attendance = self->attendance_;
                    const std::function<QCoro::Task<Json>()> send = [attendance, id] {
                        return attendance->deleteDevice(id);
                    };
                    kit::bindAction<AttendanceDevicesTab>(
                        button, u"deleteDevice:"_s + QString::number(id), [self, name, send] {
                            // The class name is needed: a plain remove would mean the local
                            // function object declared above.
                            return AttendanceDevicesTab::remove(self, u"حذف جهاز البصمة نهائيًا؟"_s,
                                                                rtl(name), send);
                        });
                };
            return binCard(u"deviceCard"_s, u"fingerprint"_s,
                           rtl(device.name) + u" ("_s + ltr(device.vendor) + u")"_s, lines, remove,
                           list);
        });
    return list;
}

// Follows deviceCards step by step, with the shift's own texts, key and repository call. Change
// the two together where the card or the deletion flow is concerned.
QWidget* AttendanceDevicesTab::shiftCards(const QList<WorkShift>& shifts) {
    auto* list = new QWidget;
    list->setObjectName(u"shiftsList"_s);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    const QPointer<AttendanceDevicesTab> self(this);
    cardColumn<WorkShift>(
        column, shifts, {u"لم تُعرَّف ورديات بعد."_s, u"noShifts"_s},
        [&](const WorkShift& shift) -> QWidget* {
            QString title = rtl(shift.name);
            if (shift.isDefault)
                title += u" (افتراضية)"_s;
            // A shift from 09:00 to 17:00 with 15 minutes reads "09:00 - 17:00 · سماح تأخير 15 د".
            // The times go through ltr so that they keep their order inside Arabic text.
            const QStringList lines{ltr(shift.startsAt) + u" - "_s + ltr(shift.endsAt) +
                                    u" · سماح تأخير "_s + Fmt::n(shift.graceMinutes) + u" د"_s};
            std::function<void(QToolButton*)> remove;
            if (shift.id)
                remove = [self, id = *shift.id, name = shift.name](QToolButton* button) {
                    const auto attendance = self->attendance_;
                    const std::function<QCoro::Task<Json>()> send = [attendance, id] {
                        return attendance->deleteShift(id);
                    };
                    kit::bindAction<AttendanceDevicesTab>(
                        button, u"deleteShift:"_s + QString::number(id), [self, name, send] {
                            return AttendanceDevicesTab::remove(self, u"حذف الوردية نهائيًا؟"_s,
                                                                rtl(name), send);
                        });
                };
            return binCard(u"shiftCard"_s, u"schedule"_s, title, lines, remove, list);
        });
    return list;
}

// Asks for the texts, saves the device, tells the owner and then shows the connection data. The
// tab is tested after the form and again after the request, because either wait can outlast it.
QCoro::Task<> AttendanceDevicesTab::addDevice(QPointer<AttendanceDevicesTab> self) {
    OrderedTexts fields;
    fields.set(u"name"_s, u"اسم الجهاز"_s);
    fields.set(u"serial_number"_s, u"الرقم التسلسلي (SN) اختياري"_s);
    fields.set(u"ip_address"_s, u"عنوان IP بالشبكة اختياري"_s);
    // Every argument of a co_await is named: this compiler destroys some temporaries twice.
    QString title = u"جهاز بصمة جديد"_s;
    const std::optional<OrderedTexts> typed =
        co_await askFields(self, std::move(fields), std::move(title));
    // No value means the form was left without an answer; that ends the flow silently.
    if (!typed || !self)
        co_return;
    const QString name = typed->value(u"name"_s).trimmed();
    // Checked after the form has closed, so a blank name means opening it again. The shift form
    // differs: its check runs while the form is open.
    if (name.isEmpty()) {
        showInfo(self, u"اكتب اسم الجهاز."_s);
        co_return;
    }
    // A copy of the pointer, which keeps the repository alive during the request even if the tab
    // is destroyed.
    const auto attendance = self->attendance_;
    std::exception_ptr failure;
    try {
        NewPunchDevice device{name, typed->value(u"serial_number"_s).trimmed(),
                              typed->value(u"ip_address"_s).trimmed()};
        const Json answer = co_await attendance->saveDevice(std::move(device));
        if (!self)
            co_return;
        // Called before the dialog opens, because the device is already saved by now and the owner
        // should not have to wait until the dialog is closed.
        if (self->changed_)
            self->changed_();
        DeviceConnection connection = DeviceConnection::fromAnswer(answer);
        // Shown once and kept nowhere: only the done button closes it.
        auto* dialog =
            new SecretOnceDialog(u"بيانات ربط جهاز البصمة"_s, connection.syncToken, self->window(),
                                 u"انسخ رمز المزامنة الآن (لن يظهر مرة أخرى):"_s, u"تم"_s);
        dialog->setObjectName(u"deviceConnectionDialog"_s);
        // This note is the one that says the token will not show again: in bold.
        if (auto* note = dialog->findChild<QLabel*>(u"secretNote"_s)) {
            QFont bold = note->font();
            bold.setBold(true);
            note->setFont(bold);
        }
        dialog->setCopyLabel(u"نسخ الرمز"_s);
        // The address is optional in the answer, and its row appears when there is one.
        if (connection.admsUrl)
            dialog->addDetail(u"رابط ADMS لإعدادات الجهاز المباشر:"_s, *connection.admsUrl,
                              u"admsUrl"_s);
        connection = {};
        co_await runModal(dialog);
    } catch (...) {
        // Kept for after the try block, where one test covers an error from saving, from reading
        // the answer or from the dialog. If the tab is gone, nothing is shown.
        failure = std::current_exception();
    }
    if (failure && self)
        showError(self, failure);
}

namespace {

// The shift form's submit step: a refusal keeps the form open with its message in red.
QCoro::Task<> sendShift(std::shared_ptr<AttendanceRepository> attendance, OrderedTexts typed) {
    const QString name = typed.value(u"name"_s).trimmed();
    if (name.isEmpty())
        throw ApiException(u"اكتب اسم الوردية."_s);
    const std::optional<qint64> grace = attendance_screen::graceMinutesOf(typed.value(u"grace"_s));
    if (!grace)
        throw ApiException(u"اكتب سماح التأخير بالدقائق رقمًا صحيحًا."_s);
    NewWorkShift shift{name, typed.value(u"starts_at"_s).trimmed(),
                       typed.value(u"ends_at"_s).trimmed(), *grace};
    co_await attendance->saveShift(std::move(shift));
}

} // namespace

// Reads the repository from self before anything is awaited, so it must be started while the tab
// exists. Saving happens inside the form through the submit step, and what follows merely reports
// the change.
QCoro::Task<> AttendanceDevicesTab::addShift(QPointer<AttendanceDevicesTab> self) {
    OrderedTexts fields;
    fields.set(u"name"_s, u"اسم الوردية"_s);
    fields.set(u"starts_at"_s, u"بداية الوردية (HH:MM)"_s);
    fields.set(u"ends_at"_s, u"نهاية الوردية (HH:MM)"_s);
    fields.set(u"grace"_s, u"سماح التأخير (بالدقائق)"_s);
    AskFieldsOptions options;
    options.initial = {
        {u"starts_at"_s, u"09:00"_s}, {u"ends_at"_s, u"17:00"_s}, {u"grace"_s, u"15"_s}};
    const auto attendance = self->attendance_;
    // Captures the repository and not the tab, so submitting does not depend on the tab. The typed
    // texts are moved into the coroutine, which owns them while the request runs.
    options.submit = [attendance](OrderedTexts typed) {
        return sendShift(attendance, std::move(typed));
    };
    QString title = u"وردية عمل جديدة"_s;
    const std::optional<OrderedTexts> saved =
        co_await askFields(self, std::move(fields), std::move(title), std::move(options));
    // A value comes back when the form was completed; leaving it gives none, and then the owner is
    // not told of a change.
    if (saved && self && self->changed_)
        self->changed_();
}

// Shared by both lists: the caller supplies the question, the name to show and the request. The
// request comes as a function and not as a started task, so nothing is sent before the user
// confirms.
QCoro::Task<> AttendanceDevicesTab::remove(QPointer<AttendanceDevicesTab> self, QString question,
                                           QString what, std::function<QCoro::Task<Json>()> send) {
    QString confirm = u"حذف"_s;
    const bool confirmed = co_await confirmDialog(self, std::move(what), std::move(confirm),
                                                  std::move(question), true);
    if (!confirmed || !self)
        co_return;
    // Tests the tab once more, since it can be destroyed while the request is on its way.
    const std::function<void()> reload = [self] {
        if (self && self->changed_)
            self->changed_();
    };
    // Calling send() here creates the request. The resulting task is named before it is awaited,
    // by the rule given in addDevice.
    QCoro::Task<std::optional<Json>> removing = runChange(self.data(), send(), reload);
    co_await std::move(removing);
}

} // namespace zuvo
