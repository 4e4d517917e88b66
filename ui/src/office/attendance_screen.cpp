/*
 * Holds the attendance page: a card with the user's own check-in and check-out and the range
 * chips, above tabs for the summary, the punches and the devices. The range and the unmatched flag
 * live here; a chip goes through setRange() to showRange(), which marks the chips and passes the
 * range to the tabs built so far. A punch, an import or a change made in a tab ends in
 * refreshAll(), which invalidates the providers so that watching views load again. The coroutines
 * hold the page by QPointer and test it after waiting, as it may be closed before an answer
 * arrives.
 */
#include "ui/src/office/attendance_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/access.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_office.h"
#include "kit/async/detach.h"
#include "kit/platform/clock.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/file_send_step.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/office/attendance_data.h"
#include "ui/src/office/attendance_devices_tab.h"
#include "ui/src/office/attendance_punches_tab.h"
#include "ui/src/office/attendance_summary_tab.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;
namespace as = attendance_screen;

namespace {

constexpr int kPageWidth = 780;

} // namespace

AttendanceScreen::AttendanceScreen(kit::ProviderContainer& container, qint64 facilityId,
                                   std::optional<Membership> membership,
                                   const kit::PageContext& page, QWidget* parent)
    : TabbedScreen(u"الحضور والانصراف والبصمة"_s, page, Leading::Back, u"attendanceTabs"_s, parent),
      container_(container), facilityId_(facilityId), membership_(std::move(membership)) {
    setObjectName(u"attendanceScreen"_s);
    // Zero is also what the month chip passes to setRange(), so the page opens on the same range
    // as that chip gives.
    const as::Range range = as::rangeOf(0, container.read(clockProvider)->now().date());
    from_ = range.from;
    to_ = range.to;

    // Without the manage right import_ stays null, which is why runImport() tests it before use.
    if (canManage())
        import_ = addAction(u"upload_file"_s, u"استيراد ملف بصمة (CSV / Excel)"_s,
                            u"importPunchesButton"_s, [this] { importCsv(); });

    // The card sits under the tabs, above every tab's page.
    if (auto* layout = qobject_cast<QVBoxLayout*>(body()->layout()))
        layout->insertWidget(2, punchCard());

    // The tabs call back later, possibly from a coroutine that outlasts the page, so their
    // callbacks get this guarded pointer and not a bare this.
    const QPointer<AttendanceScreen> self(this);
    setTabs({
        {u"الحضور والملخص"_s,
         {},
         [this] {
             // showRange() skips a tab that does not exist yet, so each tab that depends on the
             // range is given the current one as it is built.
             summary_ = new AttendanceSummaryTab(container_, facilityId_, nullptr);
             summary_->show(from_, to_, canViewAll());
             return summary_.data();
         }},
        {u"سجل البصمات"_s,
         {},
         [this, self] {
             punches_ = new AttendancePunchesTab(
                 container_, facilityId_, canManage(),
                 [self](bool on) {
                     if (self)
                         self->setUnmatched(on);
                 },
                 [self] {
                     if (self)
                         self->refreshAll();
                 },
                 nullptr);
             punches_->show(from_, to_, unmatched_);
             return punches_.data();
         }},
        {u"الأجهزة والورديات"_s, [this] { return canManage(); },
         [this, self] {
             devices_ = new AttendanceDevicesTab(
                 container_, facilityId_,
                 [self] {
                     if (self)
                         self->refreshAll();
                 },
                 nullptr);
             return devices_.data();
         }},
    });
    // Has to follow punchCard(), which creates the chips that showRange() marks.
    showRange();
}

// Either right is enough here, and a page opened without a membership counts as having it. The
// result goes to the summary tab with every range.
bool AttendanceScreen::canViewAll() const {
    return !membership_ ||
           access::canAny(*membership_, {Permission::attendanceView, Permission::attendanceManage});
}

// Stricter than canViewAll(): the view right alone does not count. It decides on the import
// action, the devices tab, the punches tab's manager controls and the extra providers in
// refreshAll().
bool AttendanceScreen::canManage() const {
    return !membership_ || access::can(*membership_, Permission::attendanceManage);
}

QWidget* AttendanceScreen::punchCard() {
    auto* holder = new QWidget;
    holder->setObjectName(u"attendancePunchCard"_s);
    auto* centre = new QHBoxLayout(holder);
    centre->setContentsMargins(16, 12, 16, 4);
    QFrame* box = card(u"selfPunchCard"_s, holder);
    // The page width less the holder's two side margins: 780 - 2 * 16 = 748, the same number the
    // punches tab gives its list.
    box->setMaximumWidth(kPageWidth - 32);
    centre->addWidget(box);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(10);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    const QPointer<AttendanceScreen> self(this);
    // Both buttons run selfPunch() and differ only in the flag, so they share its busy state.
    checkIn_ = new BusyButton(
        u"تسجيل حضور"_s, [self] { return selfPunch(self, true); }, std::nullopt, box);
    checkIn_->setObjectName(u"checkInButton"_s);
    checkOut_ = new BusyButton(
        u"تسجيل انصراف"_s, [self] { return selfPunch(self, false); },
        palette().color(QPalette::AlternateBase), box);
    checkOut_->setObjectName(u"checkOutButton"_s);
    setIdleIcon(checkIn_, u"login"_s);
    setIdleIcon(checkOut_, u"logout"_s);
    buttons->addWidget(checkIn_, 1);
    buttons->addWidget(checkOut_, 1);
    column->addLayout(buttons);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    today_ = chip(u"اليوم"_s, u"check"_s, ChipIcon::WhenSelected, u"rangeToday"_s, box);
    week_ = chip(u"٧ أيام"_s, u"check"_s, ChipIcon::WhenSelected, u"rangeWeek"_s, box);
    month_ = chip(u"هذا الشهر"_s, u"check"_s, ChipIcon::WhenSelected, u"rangeMonth"_s, box);
    // The chips pass a day count to rangeOf(): 1 for today, 7 for the week, and 0 for the current
    // month.
    connect(today_, &QPushButton::clicked, this, [this] { setRange(1); });
    connect(week_, &QPushButton::clicked, this, [this] { setRange(7); });
    connect(month_, &QPushButton::clicked, this, [this] { setRange(0); });
    chips->addWidget(today_);
    chips->addWidget(week_);
    chips->addWidget(month_);
    chips->addStretch(1);
    column->addLayout(chips);
    return holder;
}

void AttendanceScreen::setRange(int days) {
    // The clock is read at each press, so a page left open past midnight counts from the new day.
    const as::Range range = as::rangeOf(days, container_.read(clockProvider)->now().date());
    from_ = range.from;
    to_ = range.to;
    showRange();
}

void AttendanceScreen::showRange() {
    const QDate today = container_.read(clockProvider)->now().date();
    const as::RangeMarks marks = as::marksOf({from_, to_}, today);
    // The marks follow the range's texts, not the chip pressed last.
    for (const auto& [button, on] :
         {std::pair{today_, marks.today}, {week_, marks.week}, {month_, marks.month}}) {
        // Qt ignores setChecked() on a button that is not checkable, so this comes first. A click
        // on a checkable button also toggles it, so pressing the marked chip again would unmark it
        // if the next line did not set it back.
        button->setCheckable(true);
        button->setChecked(on);
    }
    if (summary_)
        summary_->show(from_, to_, canViewAll());
    if (punches_)
        punches_->show(from_, to_, unmatched_);
}

void AttendanceScreen::setUnmatched(bool unmatched) {
    // Stored here as well as shown, because showRange() passes the flag along with every later
    // range.
    unmatched_ = unmatched;
    if (punches_)
        punches_->show(from_, to_, unmatched_);
}

// Invalidates the providers as a whole and not just the range on screen, so results for other
// ranges are not kept either.
void AttendanceScreen::refreshAll() {
    container_.invalidate(as::summaryProvider);
    container_.invalidate(as::logsProvider);
    // The devices and shifts belong to the managers' tab, so they are left alone for everyone
    // else.
    if (canManage()) {
        container_.invalidate(as::devicesProvider);
        container_.invalidate(as::shiftsProvider);
    }
}

QCoro::Task<> AttendanceScreen::selfPunch(QPointer<AttendanceScreen> self, bool checkIn) {
    // One flag covers both directions: a check-out cannot start while a check-in is still waiting
    // for its answer.
    if (!self || self->busy_)
        co_return;
    self->busy_ = true;
    self->checkIn_->setEnabled(false);
    self->checkOut_->setEnabled(false);
    // Held by the coroutine itself, so the repository stays alive for the request even if the page
    // closes.
    const auto attendance = self->container_.read(attendanceRepositoryProvider(self->facilityId_));
    std::exception_ptr failure;
    try {
        // Named: this compiler destroys a conditional's temporary task twice.
        QCoro::Task<Json> punch = checkIn ? attendance->checkIn() : attendance->checkOut();
        const Json answer = co_await std::move(punch);
        if (self) {
            // The message in the server's answer wins; the fixed wording is used only when there
            // is none.
            showInfo(self, punchMessage(answer).value_or(checkIn ? u"تم تسجيل الحضور."_s
                                                                 : u"تم تسجيل الانصراف."_s));
            self->refreshAll();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showError(self, failure);
    // Reached after success and failure alike, since the exception was caught above; otherwise a
    // failed punch would leave both buttons disabled.
    self->busy_ = false;
    self->checkIn_->setEnabled(true);
    self->checkOut_->setEnabled(true);
}

void AttendanceScreen::importCsv() {
    // One import at a time: a second press while one runs starts nothing.
    if (importing_)
        return;
    // Detached because a click handler cannot wait for the coroutine; runImport() reports and
    // cleans up by itself.
    kit::detach(runImport(QPointer<AttendanceScreen>(this)));
}

// Takes the repository and the page separately, so an upload that finishes after the page has
// closed still returns its summary text and only the refresh is skipped.
QCoro::Task<QString> AttendanceScreen::importFile(std::shared_ptr<AttendanceRepository> attendance,
                                                  QPointer<AttendanceScreen> self,
                                                  UploadFile file) {
    const Json data = co_await attendance->importCsv(std::move(file));
    const ImportCounts counts = ImportCounts::fromData(data);
    if (self)
        self->refreshAll();
    co_return u"تم استيراد "_s + Fmt::n(counts.imported) + u" حركة · مكرر "_s +
        Fmt::n(counts.duplicates) + u" · غير مربوط "_s + Fmt::n(counts.unmatched);
}

QCoro::Task<> AttendanceScreen::runImport(QPointer<AttendanceScreen> self) {
    // Set before the first wait, so a second press already finds it in importCsv(). self must be
    // alive at the call, as it is used here untested.
    self->importing_ = true;
    if (self->import_)
        self->import_->setEnabled(false);
    const auto attendance = self->container_.read(attendanceRepositoryProvider(self->facilityId_));
    FileSendRequest request;
    request.title = u"اختر ملف البصمة"_s;
    request.extensions = {u"csv"_s, u"txt"_s};
    // Sent as picked, always as CSV; what it holds is the server's to read.
    request.mime = u"text/csv"_s;
    // The picker's cap bounds what is read into memory; the server judges the rest.
    request.tooLargeText = u"الملف أكبر من ٦٤ ميجابايت."_s;
    // The sender may run after the page is gone, so it captures the guarded pointer and its own
    // share of the repository.
    const QPointer<AttendanceScreen> screen = self;
    FileSender send = [attendance, screen](UploadFile file) {
        return importFile(attendance, screen, std::move(file));
    };
    // Named, not a temporary of the co_await (which this compiler destroys twice).
    co_await sendPickedFile(self->container_, self, std::move(request), std::move(send));
    if (!self)
        co_return;
    // Undone only after the whole send step has returned, so the action stays disabled from the
    // file choice to the end of the upload.
    self->importing_ = false;
    if (self->import_)
        self->import_->setEnabled(true);
}

} // namespace zuvo
