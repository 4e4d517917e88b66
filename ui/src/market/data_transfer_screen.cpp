/*
 * Lists a facility's data sets as cards and runs export, template download and import for each.
 * The screen watches the sets provider and builds one card per set; a card's buttons start
 * coroutines that hold the card by guarded pointer, since it can be destroyed while they wait.
 * Export turns the choice made in a sheet into a link and opens it, while the template goes
 * straight to its link. Import sends the same bytes twice: first as a check whose counts and
 * errors the user confirms, then to save.
 */
#include "ui/src/market/data_transfer_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/platform_providers.h"
#include "core/src/providers_screens.h"
#include "core/src/providers_stock.h"
#include "core/src/theme/colors.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "kit/platform/clock.h"
#include "kit/widgets/bottom_sheet.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/file_send_step.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/modal.h"
#include "ui/src/common/tap_card.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Takes reads and path by value, so the coroutine's frame owns both while the request is under
// way.
QCoro::Task<QList<DataSet>> readSets(std::shared_ptr<ApiReads> reads, QString path) {
    const Json answer = co_await reads->get(path);
    co_return dataSetsOf(answer);
}

} // namespace

namespace data_transfer_screen {

// One entry per facility id. The lambda is not a coroutine itself: both watches are made before
// readSets can wait, so ref is not used after a suspension.
const kit::AsyncProviderFamily<QList<DataSet>, qint64> setsProvider{
    [](kit::Ref& ref, const qint64& facilityId) -> QCoro::Task<QList<DataSet>> {
        const auto repo = ref.watch(dataTransferRepositoryProvider(facilityId));
        return readSets(ref.watch(apiReadsProvider), repo->setsPath());
    }};

// A required column A and an optional column B give "A *، B".
QString columnsLine(const QList<DataColumn>& columns) {
    QStringList headers;
    for (const DataColumn& column : columns)
        headers.append(column.required ? column.header + u" *"_s : column.header);
    return headers.join(u"، "_s);
}

// Keeps its own copy of the set. The container is held by reference and has to outlive the card;
// the repository is shared, so a running import can keep it after the card is gone.
SetCard::SetCard(kit::ProviderContainer& container, qint64 facilityId, DataSet set, QWidget* parent)
    : QFrame(parent), container_(container),
      repo_(container.read(dataTransferRepositoryProvider(facilityId))), set_(std::move(set)) {
    setObjectName(u"setCard"_s);
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    column->addWidget(textLabel(set_.label, u"setLabel"_s, this, {0, QFont::Bold}));
    column->addWidget(mutedText(columnsLine(set_.columns), u"setColumns"_s, this));

    auto* buttons = new QWidget(this);
    auto* flow = new FlowLayout(buttons, 8);
    // For the coroutines, which can go on after the card is deleted; the connection's context ends
    // only the connection.
    const QPointer<SetCard> self(this);
    QPushButton* exporting = outlinedButton(u"تصدير"_s, u"exportButton"_s, buttons);
    exporting->setIcon(icon(u"download"_s, palette().color(QPalette::ButtonText), 18));
    // The action runs in the scope of the surrounding DataTransferScreen. Its name includes the
    // set's key, so the exports of two sets have different names.
    connect(exporting, &QPushButton::clicked, this, [self] {
        if (self)
            kit::detach(kit::ActionScope::of<DataTransferScreen>(self)->run(
                u"export-"_s + self->set_.key, [self] { return exportSet(self); }));
    });
    flow->addWidget(exporting);
    // Import and template go together: a set that cannot be imported shows the export button
    // alone.
    if (set_.canImport) {
        FileSendRequest request;
        request.title = u"اختر ملف "_s + set_.label;
        request.extensions = {u"xlsx"_s, u"csv"_s, u"ods"_s, u"txt"_s};
        request.mime = u"application/octet-stream"_s;
        // The message below spells the limit out as fixed text, so a change of the limit has to
        // change that text too.
        request.maxBytes = kMaxImportBytes;
        request.tooLargeText = u"الملف أكبر من 10 ميجا. قسّمه إلى ملفات أصغر."_s;
        // importFile returns the text to report, which is empty when the import stopped before
        // saving.
        BusyButton* importing = fileSendButton(
            u"استيراد"_s, u"importButton"_s, container_, std::move(request),
            [self](UploadFile file) { return importFile(self, std::move(file)); }, buttons);
        setIdleIcon(importing, u"upload"_s);
        flow->addWidget(importing);
        QPushButton* sample =
            textButton(u"النموذج"_s, u"templateButton"_s, buttons, u"table_chart"_s);
        connect(sample, &QPushButton::clicked, this, [self] {
            if (self)
                kit::detach(kit::ActionScope::of<DataTransferScreen>(self)->run(
                    u"template-"_s + self->set_.key, [self] { return openTemplate(self); }));
        });
        flow->addWidget(sample);
    }
    column->addWidget(buttons);
}

// Waits for a link request and opens the link it yields. A failure is held until the handler is
// left and then shown through self, which may be null by that time.
QCoro::Task<> SetCard::openLink(QPointer<SetCard> self, kit::ProviderContainer* container,
                                QCoro::Task<std::optional<QString>> request) {
    // The root's container outlives the card: the link opens even when the card went away
    // meanwhile; only the messages need the card.
    std::exception_ptr failure;
    std::optional<QString> link;
    try {
        link = co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        showError(self, failure);
        co_return;
    }
    // Only a web link opens; anything else is refused as the other links of the system are.
    openExternalLink(*container, self, link.value_or(QString()), u"تعذّر فتح رابط التحميل."_s);
}

// self is read while the request is being made, before any wait, so the card must be alive when
// this starts.
QCoro::Task<> SetCard::openTemplate(QPointer<SetCard> self) {
    co_await openLink(self, &self->container_, self->repo_->templateLink(self->set_.key));
}

// Opens the sheet, waits until it closes, then asks for a link with the chosen format and period.
// The card must be alive at the start; after the wait only the locals and guarded pointers are
// used.
QCoro::Task<> SetCard::exportSet(QPointer<SetCard> self) {
    // Taken before the sheet opens: a reload may rebuild the card while it is open.
    const std::shared_ptr<DataTransferRepository> repo = self->repo_;
    kit::ProviderContainer* container = &self->container_;
    const QString key = self->set_.key;
    auto* sheet = new kit::BottomSheet(self, kit::BottomSheet::Options{.dragHandle = true});
    sheet->setObjectName(u"exportSheet"_s);
    auto* content = new ExportSheet(sheet, self->container_, self->set_);
    sheet->setContent(content);
    const QPointer<ExportSheet> chosen(content);
    // The sheet is deleted only once it has fallen, so its choice is still there to read.
    if (co_await kit::runSheet(sheet) != ExportSheet::kDownload || !chosen)
        co_return;
    co_await openLink(self, container, repo->exportLink(key, chosen->choice()));
}

// Runs check, confirmation and save in that order and returns the text to report. Exceptions from
// either pass go on to the caller.
QCoro::Task<QString> SetCard::importFile(QPointer<SetCard> self, UploadFile file) {
    if (!self)
        co_return QString();
    // Both passes hold the repository and the bytes: the second sends what the first checked.
    const std::shared_ptr<DataTransferRepository> repo = self->repo_;
    const QString key = self->set_.key;
    const ImportReview review = co_await repo->importFile(key, file.name, file.bytes, true);
    // The card may go away during the check. The dialog needs it as parent, so the import then
    // ends with nothing saved.
    if (!self)
        co_return QString();
    // self is tested again after the answer: a confirmation counts only while the card is still
    // there. Once the save below has started, it no longer depends on the card.
    if (!co_await askToSave(self, review) || !self)
        co_return QString();
    const ImportReview saved = co_await repo->importFile(key, file.name, file.bytes, false);
    // The counts come from the saving pass, not from the check: 3 created and 2 updated read "حُفظ
    // 3 جديد و2 تحديث.".
    co_return u"حُفظ "_s + QString::number(saved.created) + u" جديد و"_s +
        QString::number(saved.updated) + u" تحديث."_s;
}

namespace {

// key is what the choice stores and the link request receives; label is only shown.
struct FormatChip {
    QString key;
    QString label;
};

// Built once, on first use, so the returned reference stays valid. The chips appear in this order.
const QList<FormatChip>& formats() {
    static const QList<FormatChip> all = {{u"xlsx"_s, u"Excel (xlsx)"_s},
                                          {u"csv"_s, u"CSV"_s},
                                          {u"ods"_s, u"ODS (LibreOffice)"_s},
                                          {u"json"_s, u"JSON"_s}};
    return all;
}

} // namespace

// Made without a parent; exportSet then gives it to the sheet as content. The controls write
// straight into choice_, so it is up to date at any moment and the download button only has to
// close the sheet.
ExportSheet::ExportSheet(kit::BottomSheet* sheet, kit::ProviderContainer& container,
                         const DataSet& set)
    : QWidget(nullptr), container_(container) {
    setObjectName(u"exportContent"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 4, 20, 20);
    column->setSpacing(16);
    column->addWidget(
        textLabel(u"تصدير "_s + set.label, u"exportTitle"_s, this, {18, QFont::DemiBold}));
    auto* chips = new QWidget(this);
    auto* flow = new FlowLayout(chips, 8);
    auto* group = new QButtonGroup(chips);
    // Checking one chip unchecks the one before, and a click on the checked chip does not uncheck
    // it.
    group->setExclusive(true);
    for (const FormatChip& format : formats()) {
        QPushButton* button = chip(format.label, u"check"_s, ChipIcon::WhenSelected,
                                   u"format_"_s + format.key, chips);
        button->setCheckable(true);
        // The chip that matches the format already in choice_ starts checked, so the sheet and the
        // choice agree before the first click.
        button->setChecked(format.key == choice_.format);
        group->addButton(button);
        connect(button, &QPushButton::clicked, this,
                [this, key = format.key] { choice_.format = key; });
        flow->addWidget(button);
    }
    column->addWidget(chips);
    if (set.dated) {
        // The whole row opens the picker; its end shows a calendar, or the button that
        // removes the chosen period.
        auto* row = new TapCard(TapCard::Look::Flat, this);
        row->setObjectName(u"rangeRow"_s);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(8, 6, 8, 6);
        line->setSpacing(12);
        line->addWidget(iconLabel(u"date_range"_s, mutedColor(row), 22, row));
        rangeText_ = textLabel({}, u"rangeText"_s, row);
        line->addWidget(rangeText_, 1);
        calendar_ = iconLabel(u"calendar_today"_s, mutedColor(row), 20, row);
        calendar_->setObjectName(u"rangeCalendar"_s);
        line->addWidget(calendar_);
        // Clicks on the text and icons pass through to the row, which opens the picker. The clear
        // button is not a label and keeps its own clicks, so removing the period does not open the
        // picker.
        for (QLabel* label : row->findChildren<QLabel*>())
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
        clear_ = iconButton(u"close"_s, u"بلا فترة"_s, u"clearRangeButton"_s, row, 20);
        connect(clear_, &QToolButton::clicked, this, [this] {
            choice_.range.reset();
            showRange();
        });
        line->addWidget(clear_);
        row->setMinimumHeight(48);
        const QPointer<ExportSheet> self(this);
        connect(row, &QAbstractButton::clicked, this, [self] { kit::detach(pickRange(self)); });
        column->addWidget(row);
        // Gives the row its first text and hides whichever of the calendar and the clear button
        // does not apply.
        showRange();
    }
    QPushButton* download = primaryButton(u"تحميل"_s, u"downloadButton"_s, this);
    download->setIcon(icon(u"download"_s, palette().color(QPalette::HighlightedText), 20));
    const QPointer<kit::BottomSheet> owner(sheet);
    // done closes the sheet with the result that exportSet compares with kDownload; another result
    // ends the export without asking for a link.
    connect(download, &QPushButton::clicked, this, [owner] {
        if (owner)
            owner->done(kDownload);
    });
    column->addWidget(download);
}

// Brings the row in line with choice_.range: both days when there is a period, "كل الفترات"
// otherwise. The calendar and the clear button take turns at the row's end, so it has to run after
// each change of the range.
void ExportSheet::showRange() {
    // The row and its text exist only for a dated set.
    if (!rangeText_)
        return;
    rangeText_->setText(choice_.range ? Fmt::day(choice_.range->first.startOfDay()) + u" إلى "_s +
                                            Fmt::day(choice_.range->second.startOfDay())
                                      : u"كل الفترات"_s);
    clear_->setVisible(bool(choice_.range));
    calendar_->setVisible(!choice_.range);
}

// Opens the date picker and stores its answer. An absent answer leaves an earlier period in place;
// the clear button is what removes one.
QCoro::Task<> ExportSheet::pickRange(QPointer<ExportSheet> self) {

    if (!self)
        co_return;
    const std::shared_ptr<kit::Clock> clock = self->container_.read(clockProvider);
    const QDate today = clock->now().date();
    DateRangeRequest request;
    // The first day offered is 1 January five years back, so during 2025 it is 1 January 2020. The
    // last is 365 days after today.
    request.first = QDate(today.year() - 5, 1, 1);
    request.last = today.addDays(365);
    const std::optional<DateRange> range = co_await pickDateRange(self, clock, request);
    // The sheet may have gone while the picker was open, so self is tested before choice_ is
    // written.
    if (!self || !range)
        co_return;
    self->choice_.range = std::pair{range->first, range->last};
    self->showRange();
}

// Shows the counts and errors of the check and returns true only when the dialog is accepted.
// review is taken by value, so the coroutine has its own copy across the wait.
QCoro::Task<bool> askToSave(QWidget* context, ImportReview review) {
    auto* dialog = new QDialog(context);
    dialog->setObjectName(u"reviewDialog"_s);
    const DialogLayout layout = layOutDialog(dialog, u"نتيجة المراجعة"_s);
    dialog->setFixedWidth(460); // after the layout, whose minimum width would undo it
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* lines = new QWidget(scroll);
    auto* column = new QVBoxLayout(lines);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(textLabel(QString::number(review.rows) + u" سطر: "_s +
                                    QString::number(review.created) + u" جديد، "_s +
                                    QString::number(review.updated) + u" تحديث، "_s +
                                    QString::number(review.skipped) + u" لن يُحفظ."_s,
                                u"reviewCounts"_s, lines));
    // Only the first errors: a file of thousands of bad lines would not read anyway.
    for (qsizetype i = 0; i < review.errors.size() && i < 50; ++i)
        column->addWidget(
            textLabel(u"السطر "_s + review.errors[i].line + u": "_s + review.errors[i].message,
                      u"reviewError"_s, lines, {0, QFont::Normal, Colors::error}));
    column->addStretch(1);
    scroll->setWidget(lines);
    scroll->setMaximumHeight(420);
    layout.content->addWidget(scroll);
    QPushButton* back = textButton(u"رجوع"_s, u"backButton"_s, dialog);
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    layout.actions->addWidget(back);
    const qint64 saved = review.saved();
    // With nothing to save there is no save button, the one control here that accepts the dialog.
    // A file whose lines are all skipped therefore leaves only the way back.
    if (saved > 0) {
        QPushButton* save = filledButton(u"احفظ "_s + QString::number(saved) + u" سطر"_s,
                                         u"saveImportButton"_s, dialog);
        QObject::connect(save, &QPushButton::clicked, dialog, &QDialog::accept);
        layout.actions->addWidget(save);
    }
    co_return co_await runModal(dialog) == QDialog::Accepted;
}

} // namespace data_transfer_screen

// The container is kept by reference for the cards and has to outlive the screen. facilityId
// selects the sets shown and, through each card, the repository its actions use.
DataTransferScreen::DataTransferScreen(kit::ProviderContainer& container, qint64 facilityId,
                                       const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"استيراد وتصدير البيانات"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId) {
    setObjectName(u"dataTransferScreen"_s);
    setBody(AsyncView<QList<DataSet>>::watching(
        container, data_transfer_screen::setsProvider(facilityId),
        [this](const QList<DataSet>& sets) { return buildList(sets); }, this));
}

// Builds a new column of cards, in the order of sets, each time the view calls it. The cards copy
// their set, so none of them refers to sets afterwards.
QWidget* DataTransferScreen::buildList(const QList<DataSet>& sets) {
    auto* list = new BodyColumn(760, BodyColumn::Scrolling::Yes);
    list->setObjectName(u"dataSets"_s);
    QVBoxLayout* column = list->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    column->addWidget(mutedText(
        u"الاستيراد من Excel أو CSV أو ODS: السطر الأول عناوين الأعمدة (حمّل النموذج). يُراجَع الملف أولًا، ثم تؤكد الحفظ. السطر الموجود يُحدَّث ولا يتكرر."_s,
        u"transferHint"_s, list));
    for (const DataSet& set : sets)
        column->addWidget(new data_transfer_screen::SetCard(container_, facilityId_, set, list));
    // Takes up the spare height, so that a few cards stay together at the top.
    column->addStretch(1);
    return list;
}

} // namespace zuvo
