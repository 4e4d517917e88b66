/*
 * Shows a facility's leads with their totals, two filters and the actions on them. The filters
 * live in status_ and source_: choose() changes one, and watchLeads() points the list at the
 * provider for the new pair. The actions are static coroutines that hold the screen by QPointer,
 * because it can be closed while they wait, and they check it again before touching it. A change
 * that succeeds ends in refresh(), which invalidates the lead lists and the totals so that the
 * views load again.
 */
#include "ui/src/stock/crm_screen.h"

#include "core/src/fmt/fmt.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/file_send_step.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/modal.h"
#include "ui/src/stock/choice_sheet.h"

#include "core/src/providers_stock.h"

#include <QtGui/QWheelEvent>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace crm_screen {

namespace {

// The key is what a lead carries and what is sent to the repository; the label is only shown. The
// order of the entries is the order of the filter chips and of the rows in the status sheet, both
// of which are matched back to keys by index.
const QList<QPair<QString, QString>>& statusTable() {
    static const QList<QPair<QString, QString>> table = {{u"new"_s, u"جديد"_s},
                                                         {u"contacted"_s, u"تم التواصل"_s},
                                                         {u"interested"_s, u"مهتم"_s},
                                                         {u"booked"_s, u"حجز"_s},
                                                         {u"lost"_s, u"لم يحجز"_s}};
    return table;
}

// The order here is that of the source chips, the dialog's combo box and the import sheet, where
// the row index less one picks the entry.
const QList<QPair<QString, QString>>& sourceTable() {
    static const QList<QPair<QString, QString>> table = {
        {u"facebook"_s, u"فيسبوك"_s}, {u"instagram"_s, u"إنستجرام"_s}, {u"google"_s, u"جوجل"_s},
        {u"tiktok"_s, u"تيك توك"_s},  {u"snapchat"_s, u"سناب شات"_s},  {u"other"_s, u"أخرى"_s}};
    return table;
}

// Returns the label of the first matching key. With no match the value itself comes back, so an
// unknown key still gives some text and an empty one gives an empty string.
QString labelIn(const QList<QPair<QString, QString>>& table, const QString& value) {
    for (const auto& [key, label] : table)
        if (key == value)
            return label;
    return value;
}

// Keeps the order of the table, which the callers that look up a key by chip or row index depend
// on.
QStringList keysOf(const QList<QPair<QString, QString>>& table) {
    QStringList keys;
    for (const auto& entry : table)
        keys.append(entry.first);
    return keys;
}

// With phone set the field is both left-to-right and numeric; otherwise only the key and label are
// set.
FormField* lineField(const QString& key, const QString& label, QWidget* parent,
                     bool phone = false) {
    FieldOptions options;
    options.key = key;
    options.label = label;
    options.leftToRight = phone;
    options.numeric = phone;
    return new FormField(std::move(options), parent);
}

} // namespace

QString statusLabel(const QString& status) {
    return labelIn(statusTable(), status);
}

QString sourceLabel(const QString& source) {
    return labelIn(sourceTable(), source);
}

// Built on the first call and kept until the program ends, so the reference stays valid and an
// index means the same status at every call.
const QStringList& statuses() {
    static const QStringList keys = keysOf(statusTable());
    return keys;
}

const QStringList& sources() {
    static const QStringList keys = keysOf(sourceTable());
    return keys;
}

qint64 leadKey(const CrmLead& lead) {
    return lead.id();
}

// Everything under the title is one line joined with dots: the phone, the source's label and, if
// there is one, the campaign. A lead from google with no campaign therefore shows its phone and
// جوجل only. The key is the lead's id, by which openLead() finds the lead again.
OfficeRow leadRow(const CrmLead& lead) {
    QStringList parts{ltr(lead.phone()), sourceLabel(lead.source())};
    if (const std::optional<QString> campaign = lead.campaign())
        parts.append(*campaign);
    return {.key = lead.id(),
            .icon = u"person"_s,
            .title = lead.name(),
            .lines = {parts.join(u" · "_s)},
            .trailing = statusLabel(lead.status()),
            .tappable = true};
}

namespace {

// Takes both arguments by value, so they live in the coroutine's frame until addLead has finished,
// whatever happens to the lambda that started it.
QCoro::Task<> sendNewLead(stock_data::Leads repo, NewLead lead) {
    co_await repo->addLead(std::move(lead));
}

} // namespace

// The fields are created in the initializers with form() as parent, which works because the
// FormDialog base is built before the members. Their order on screen comes from the addWidget
// calls below, not from the initializers.
LeadDialog::LeadDialog(stock_data::Leads repo, QWidget* parent)
    : FormDialog({.title = u"إضافة عميل من إعلان"_s, .width = 440}, parent),
      name_(lineField(u"name"_s, u"الاسم"_s, form())),
      phone_(lineField(u"phone"_s, u"رقم الهاتف"_s, form(), true)), source_(new QComboBox(form())),
      campaign_(lineField(u"campaign"_s, u"الحملة (اختياري)"_s, form())),
      notes_(lineField(u"notes"_s, u"ملاحظات (اختياري)"_s, form())) {
    setObjectName(u"leadDialog"_s);
    source_->setObjectName(u"leadSource"_s);
    // The label is shown and the key goes along as item data, which the submit reads back. The
    // combo box selects the first item added, so a source is set even if the user never touches
    // it.
    for (const QString& source : sources())
        source_->addItem(sourceLabel(source), source);
    rows()->addWidget(name_);
    rows()->addWidget(phone_);
    rows()->addWidget(textLabel(u"المنصة"_s, u"leadSourceLabel"_s, form()));
    rows()->addWidget(source_);
    rows()->addWidget(campaign_);
    rows()->addWidget(notes_);
    // Only the name and the phone are required. The check looks at the same trimmed text that the
    // submit sends, so a field holding nothing but spaces counts as empty.
    setCheck([this] {
        const bool filled =
            !name_->text().trimmed().isEmpty() && !phone_->text().trimmed().isEmpty();
        showRefusal(filled ? QString() : u"اكتب الاسم ورقم الهاتف."_s);
        return filled;
    });
    // The values go into NewLead by position, so their order matters: the compiler would not
    // notice two texts swapped. A campaign or notes left blank go as empty strings.
    setSubmit([this, repo] {
        // The phone's digits go as typed.
        NewLead lead{name_->text().trimmed(), phone_->text().trimmed(),
                     source_->currentData().toString(), campaign_->text().trimmed(),
                     notes_->text().trimmed()};
        return sendNewLead(repo, std::move(lead));
    });
}

} // namespace crm_screen

CrmScreen::CrmScreen(kit::ProviderContainer& container, qint64 facilityId, bool canDelete,
                     const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"عملاء الإعلانات"_s, page, Leading::Back, parent), container_(container),
      repo_(container.read(crmRepositoryProvider(facilityId))), canDelete_(canDelete) {
    setObjectName(u"crmScreen"_s);
    // The handlers below hold this pointer rather than the bare screen; it turns null when the
    // screen is destroyed, and a late call then does nothing.
    const QPointer<CrmScreen> self(this);
    addAction(u"upload_file"_s, u"استيراد عملاء من ملف"_s, u"importLeadsButton"_s, [self] {
        if (self)
            self->start(u"import"_s, [self] { return importLeads(self); });
    });
    addRefresh([self] {
        if (self)
            self->refresh();
        return readyTask();
    });
    setFloatingButton(u"عميل"_s, u"person_add"_s, u"addLeadButton"_s,
                      [self] { return addLead(self); });

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(4);
    // The totals depend on the repository alone, so choosing a filter leaves them as they are;
    // they count all leads, not the ones listed.
    auto* totals = AsyncView<CrmStats>::watching(
        container_, stock_data::crmStatsProvider(repo_), [](const CrmStats& stats) -> QWidget* {
            QLabel* line = textLabel(u"الإجمالي "_s + Fmt::n(double(stats.total)) + u" · حجز "_s +
                                         Fmt::n(double(stats.booked())),
                                     u"leadTotals"_s, nullptr, {0, QFont::DemiBold});
            line->setContentsMargins(16, 4, 16, 4);
            return line;
        });
    column->addWidget(totals);
    column->addWidget(chipStrip());
    // Builds the content from scratch: an empty state when there are no leads, otherwise the row
    // list with its presses connected to openLead(). The updater below handles the later values
    // that fit the list already shown.
    leads_ = new AsyncView<QList<CrmLead>>(
        [self](const QList<CrmLead>& leads) -> QWidget* {
            if (leads.isEmpty())
                return new EmptyState(
                    u"campaign"_s,
                    u"لا يوجد عملاء بعد. أضف كل متصل من الإعلانات هنا حتى لا يضيع أحد."_s);
            auto* list = new OfficeRowList(u"leadsList"_s, 700);
            list->setBottomRoom(80);
            list->setRecords(keyedBy(leads, &crm_screen::leadKey), builtBy(&crm_screen::leadRow),
                             true);
            if (self)
                connect(list, &OfficeRowList::rowPressed, self.data(), &CrmScreen::openLead);
            return list;
        },
        {}, body);
    // Puts new leads into the list on screen and keeps the widget and its connection. False means
    // the shown widget can't take the value: it is the empty state, or the leads have run out and
    // the empty state has to replace the list.
    leads_->setUpdater([](QWidget* shown, const QList<CrmLead>& leads) {
        auto* list = qobject_cast<OfficeRowList*>(shown);
        if (!list || leads.isEmpty())
            return false;
        list->setRecords(keyedBy(leads, &crm_screen::leadKey), builtBy(&crm_screen::leadRow), true);
        return true;
    });
    column->addWidget(leads_, 1);
    setBody(body);
    // Comes last because it uses leads_. Both filters are still empty here, so the first load is
    // unfiltered.
    watchLeads();
}

namespace {

// A strip that scrolls sideways with no bar of its own (a bar would cover the chips): the wheel
// turns it, and a chip reached by Tab scrolls into view.
class SidewaysStrip : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    // Follows the axis that turned further, so a sideways swipe and an ordinary wheel both move
    // the strip. A usual wheel notch is 120 units, and 120 / 40 makes three single steps: a turn
    // of -120 with a single step of 20 raises the bar's value by 60.
    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        const int steps = qAbs(delta.x()) > qAbs(delta.y()) ? delta.x() : delta.y();
        QScrollBar* bar = horizontalScrollBar();
        const int before = bar->value();
        // Turning the wheel down moves towards the end of the row, whichever side that is.
        bar->setValue(before - steps * bar->singleStep() / 40);
        // At either end of the strip the value doesn't change and the event stays unaccepted, so
        // it can go on to the parent widget.
        event->setAccepted(bar->value() != before);
    }
};

} // namespace

// Lays out the status chips, a dividing line and the source chips in one row. The chips are
// appended in the order of statuses() and sources(), and choose() pairs them with the keys by
// index. It must run only once per screen, since a second call would append every chip again.
QWidget* CrmScreen::chipStrip() {
    auto* scroll = new SidewaysStrip;
    scroll->setObjectName(u"leadFilters"_s);
    scroll->setFixedHeight(48);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lets the strip grow to the full width of the view; when the chips need more than that, it
    // keeps their width and scrolls.
    scroll->setWidgetResizable(true);
    auto* strip = new QWidget(scroll);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(16, 4, 16, 4);
    row->setSpacing(8);
    for (const QString& status : crm_screen::statuses()) {
        QPushButton* button = chip(crm_screen::statusLabel(status), u"check"_s,
                                   ChipIcon::WhenSelected, u"status_"_s + status, strip);
        button->setCheckable(true);
        // A checkable button toggles itself before clicked is sent, and choose() then sets every
        // chip from the filters, so the filters have the last word. The signal is clicked and not
        // toggled because setChecked() in choose() would send toggled again and call back into it.
        connect(button, &QPushButton::clicked, this, [this, status] { choose(true, status); });
        statusChips_.append(button);
        row->addWidget(button);
    }
    auto* line = new QFrame(strip);
    line->setFrameShape(QFrame::VLine);
    row->addWidget(line);
    for (const QString& source : crm_screen::sources()) {
        QPushButton* button = chip(crm_screen::sourceLabel(source), u"check"_s,
                                   ChipIcon::WhenSelected, u"source_"_s + source, strip);
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, source] { choose(false, source); });
        sourceChips_.append(button);
        row->addWidget(button);
    }
    // Spare width goes behind the last chip instead of spreading the chips apart.
    row->addStretch(1);
    scroll->setWidget(strip);
    return scroll;
}

// Sets one filter and leaves the other as it is. With status_ at "new", a click on "booked" makes
// it "booked"; a second click on "booked" empties it, and no status chip stays checked.
void CrmScreen::choose(bool status, const QString& value) {
    QString& filter = status ? status_ : source_;
    // The chosen chip again clears its filter.
    filter = filter == value ? QString() : value;
    // All chips are set again, not just the clicked one, because the previously chosen chip has to
    // lose its check.
    for (qsizetype i = 0; i < statusChips_.size(); ++i)
        statusChips_[i]->setChecked(crm_screen::statuses()[i] == status_);
    for (qsizetype i = 0; i < sourceChips_.size(); ++i)
        sourceChips_[i]->setChecked(crm_screen::sources()[i] == source_);
    watchLeads();
}

// Both filters are strings, so passing them in the wrong order would still compile: the source
// comes before the status. Retrying after a failure goes through refresh(), so the totals load
// again along with the leads.
void CrmScreen::watchLeads() {
    leads_->watch(container_, stock_data::crmLeadsProvider({repo_, source_, status_}));
    const QPointer<CrmScreen> self(this);
    leads_->setRetry([self] {
        if (self)
            self->refresh();
    });
}

// The leads provider is invalidated without a key and so for every pair of filters, since a
// changed status can move a lead from one filtered list to another. The totals are invalidated for
// this repository only.
void CrmScreen::refresh() {
    container_.invalidate(stock_data::crmLeadsProvider);
    container_.invalidate(stock_data::crmStatsProvider(repo_));
}

// Runs the action under a key in this screen's scope and doesn't wait for it. The key of a lead's
// sheet contains its id, which keeps it apart from other leads and from the import.
void CrmScreen::start(const QString& key, std::function<QCoro::Task<>()> action) {
    kit::detach(kit::ActionScope::ofOwner(this)->run(key, std::move(action)));
}

// Looks the lead up in the value held now, not in the one the row was built from. With no value,
// or with the lead gone from it, the press does nothing.
void CrmScreen::openLead(qint64 leadId) {
    const kit::AsyncValue<QList<CrmLead>>& value = leads_->value();
    if (!value.value())
        return;
    for (const CrmLead& lead : *value.value())
        if (lead.id() == leadId) {
            const QPointer<CrmScreen> self(this);
            // The lead is captured by copy, since a reload can replace the list while the sheet is
            // open.
            start(u"lead-"_s + QString::number(leadId),
                  [self, lead] { return leadSheet(self, lead); });
            return;
        }
}

namespace {

QCoro::Task<> sendContact(auto repo, auto id, OrderedTexts values) {
    co_await repo->logContact(id, values.value(u"note"_s));
}

} // namespace

// Shows the lead's actions and carries out the chosen one. The lead is the coroutine's own copy,
// so what the sheet and dialogs show is the lead as it was when pressed. The code goes by row
// index: 0 logs a contact, 1 changes the status, 2 deletes; a row put between them would shift the
// actions.
QCoro::Task<> CrmScreen::leadSheet(QPointer<CrmScreen> self, CrmLead lead) {
    ChoiceHeading heading{.title = lead.name(),
                          .subtitle = ltr(lead.phone()),
                          .end = crm_screen::statusLabel(lead.status()),
                          .note = lead.notes().value_or(QString())};
    QList<ChoiceRow> rows = {{u"logContactAction"_s, u"تسجيل تواصل الآن"_s, u"call"_s, {}},
                             {u"changeStatusAction"_s, u"تغيير الحالة"_s, u"swap_vert"_s, {}}};
    // Deleting must stay the last row: without the permission index 2 doesn't exist, and the final
    // else below, which deletes, can't be reached.
    if (self->canDelete_)
        rows.append({u"deleteLeadAction"_s, u"حذف العميل"_s, u"delete_outline"_s, {}});
    const std::optional<int> action = co_await chooseRow(self, heading, rows);
    if (!action || !self)
        co_return;
    // A copy, so the submit lambda and the requests below don't reach through the screen, which
    // may be closed while they run.
    const stock_data::Leads repo = self->repo_;
    if (*action == 0) {
        AskFieldsOptions options;
        options.submit = [repo, id = lead.id()](OrderedTexts values) {
            return sendContact(repo, id, std::move(values));
        };
        OrderedTexts fields;
        fields.set(u"note"_s, u"ماذا تم في التواصل؟ (اختياري)"_s);
        const std::optional<OrderedTexts> saved = co_await askFields(
            self, std::move(fields), u"تسجيل تواصل مع "_s + lead.name(), std::move(options));
        if (saved && self)
            self->refresh();
        co_return;
    }
    // The exception is kept instead of being shown in the catch, so that changing and deleting
    // share one check of the screen and one ending.
    std::exception_ptr failure;
    if (*action == 1) {
        // One row per status in the order of statuses(), so the chosen index leads straight back
        // to the key: 3 gives "booked". The lead's current status is offered too, and choosing it
        // still sends the update.
        QList<ChoiceRow> choices;
        for (const QString& status : crm_screen::statuses())
            choices.append({u"status_"_s + status, crm_screen::statusLabel(status), {}, {}});
        const std::optional<int> chosen =
            co_await chooseRow(self, u"تغيير الحالة"_s, std::move(choices));
        if (!chosen || !self)
            co_return;
        try {
            co_await repo->updateLead(lead.id(), crm_screen::statuses()[*chosen]);
        } catch (...) {
            failure = std::current_exception();
        }
    } else {
        const bool confirmed =
            co_await confirmDialog(self, u"سيُحذف العميل من قائمة المتابعة نهائيًا."_s, u"احذف"_s,
                                   u"حذف "_s + lead.name() + u"؟"_s, true);
        if (!confirmed || !self)
            co_return;
        try {
            co_await repo->deleteLead(lead.id());
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // The screen may have been closed during the request; there is then nothing to reload and
    // nowhere to show an error.
    if (!self)
        co_return;
    // A failed change reloads nothing.
    if (failure)
        showError(self, failure);
    else
        self->refresh();
}

// The dialog does the saving, so only the reload is left here, and only if the form was accepted
// and the screen still exists.
QCoro::Task<> CrmScreen::addLead(QPointer<CrmScreen> self) {
    auto* dialog = new crm_screen::LeadDialog(self->repo_, self);
    if (co_await runForm(dialog) && self)
        self->refresh();
}

namespace {

// Uploads the file, then reports how many leads were added and which rows were skipped, and ends
// when that dialog is closed. If the upload throws, the exception passes to the awaiting caller,
// and neither the reload nor the dialog happens.
QCoro::Task<QString> sendLeadFile(auto self, auto repo, auto source, UploadFile file) {
    const LeadImport result = co_await repo->importLeads(std::move(file.bytes), file.name, source);
    if (!self)
        co_return QString();
    // Comes before the dialog, so the new leads can load behind it while the user reads the
    // result.
    self->refresh();
    auto* dialog = new QDialog(self);
    dialog->setObjectName(u"importResult"_s);
    dialog->setMinimumWidth(380);
    const DialogLayout layout =
        layOutDialog(dialog, u"أُضيف "_s + Fmt::n(double(result.imported)) + u" عميل"_s);
    QStringList lines;
    // With nothing skipped a single line says so; otherwise a line with the count is followed by
    // one bullet per row, so two skipped rows make three lines.
    if (result.skipped.isEmpty()) {
        lines.append(u"كل الصفوف في الملف أُضيفت."_s);
    } else {
        lines.append(Fmt::n(double(result.skipped.size())) + u" صف لم يُضف:"_s);
        for (const QString& row : result.skipped)
            lines.append(u"• "_s + row);
    }
    // The height limit makes a long list of skipped rows scroll instead of stretching the dialog.
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMaximumHeight(360);
    scroll->setWidget(textLabel(lines.join(u"\n"_s), u"importSkipped"_s, scroll));
    layout.content->addWidget(scroll);
    QPushButton* ok = filledButton(u"تمام"_s, u"okButton"_s, dialog);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    layout.actions->addWidget(ok);
    co_await runModal(dialog);
    co_return QString();
}

} // namespace

QCoro::Task<> CrmScreen::importLeads(QPointer<CrmScreen> self) {
    // This row takes index 0, for a file that names the source itself, and pushes the sources up
    // by one.
    QList<ChoiceRow> rows = {{u"sourceInFile"_s, u"المصدر مكتوب داخل الملف"_s, u"description"_s,
                              u"إن كان في الملف عمود للمصدر"_s}};
    for (const QString& source : crm_screen::sources())
        rows.append({u"importSource_"_s + source, crm_screen::sourceLabel(source), {}, {}});
    const std::optional<int> chosen =
        co_await chooseRow(self, u"استيراد عملاء من ملف — من أي منصة؟"_s, std::move(rows));
    if (!chosen || !self)
        co_return;
    // Undoes that shift: 0 gives an empty source, 1 gives sources()[0], "facebook", and 6 gives
    // sources()[5], "other".
    const QString source = *chosen == 0 ? QString() : crm_screen::sources()[*chosen - 1];
    FileSendRequest request;
    request.title = u"استيراد عملاء من ملف"_s;
    request.extensions = {u"csv"_s, u"txt"_s};
    request.tooLargeText = u"الملف كبير جدًا."_s;
    const stock_data::Leads repo = self->repo_;
    const auto send = [self, repo, source](UploadFile file) {
        return sendLeadFile(self, repo, source, std::move(file));
    };
    co_await sendPickedFile(self->container_, self, std::move(request), send);
}

} // namespace zuvo
