/*
 * Shows a facility's supplies in one tab and a report of expired, expiring and low ones in
 * another, and opens a sheet on a tapped supply. Lists, sheet and report read from the shared
 * providers. A change asks the user in a dialog, sends the answer through the repository and then
 * invalidates the providers it touches, which reloads whatever watches them. Those steps are
 * coroutines that hold their screen or sheet by QPointer, since it can be closed while a dialog is
 * open, and test it again after waiting.
 */
#include "ui/src/stock/supplies_screen.h"

#include "core/src/api/api_exception.h"
#include "core/src/fmt/day_month_year.h"
#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/json/record_reader.h"
#include "core/src/models/access.h"
#include "core/src/providers_orders.h"
#include "core/src/providers_stock.h"
#include "core/src/theme/colors.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "kit/widgets/bottom_sheet.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/provider_orders/order_data.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

QString numberText(qint64 value) {
    // The rows of a long list share a few figures: each is formatted once (UI thread only, as
    // Fmt).
    static QHash<qint64, QString> written;
    if (const auto found = written.constFind(value); found != written.constEnd())
        return *found;
    // The cache starts afresh above 4096 figures, so a long session with many different figures
    // cannot grow it without end.
    if (written.size() > 4096)
        written.clear();
    return *written.insert(value, Fmt::n(double(value)));
}

QString batchName(const std::optional<QString>& batchNo) {
    return batchNo.value_or(u"بدون رقم"_s);
}

QString dayText(const std::optional<QDate>& day) {
    // An absent day gives an empty text, so callers can append the result without a test.
    return day ? fmtDayMonthYear(day->startOfDay()) : QString();
}

// A refusal of a form's submit step, shown in red inside the form.
[[noreturn]] void refuse(const QString& message) {
    // The submit steps are coroutines: thrown inside one, the exception is kept in its task and
    // comes out where the task is awaited, so nothing after the refusal is sent.
    throw ApiException(message);
}

QString quantityRefusal() {
    return u"اكتب كمية صحيحة."_s;
}

QString levelRefusal() {
    return u"اكتب حد الطلب عددًا صحيحًا."_s;
}

// A reorder level typed into a form: none when left empty; refused when it does not read.
std::optional<qint64> typedLevel(const QString& text) {
    // Blank is an answer here, not a mistake: the caller decides what no level means. Adding a
    // supply passes it on as none, editing one turns it into 0.
    if (isBlank(text))
        return std::nullopt;
    const std::optional<qint64> level = wholeNumber(text);
    if (!level)
        refuse(levelRefusal());
    return level;
}

} // namespace

// Sets up the subscriptions before the tabs. supplies_ is read once and serves as the key of the
// stock and report providers throughout, so the screen, its refresh and its sheets all speak of
// the same loads.
SuppliesScreen::SuppliesScreen(kit::ProviderContainer& container, qint64 facilityId, bool canEdit,
                               bool canSetAlert, const kit::PageContext& page, QWidget* parent)
    : TabbedScreen(u"مخزون المستلزمات"_s, page, Leading::Back, u"suppliesTabs"_s, parent),
      container_(container), facilityId_(facilityId),
      supplies_(container.read(suppliesRepositoryProvider(facilityId))), canEdit_(canEdit),
      canSetAlert_(canSetAlert) {
    setObjectName(u"suppliesScreen"_s);
    const QPointer<SuppliesScreen> self(this);
    // The window of the facility's profile, 30 while it loads or when it fails.
    profile_ = container.listen(
        providerProfileProvider(container.read(providerRepositoryProvider(facilityId))), this,
        [this](const kit::AsyncValue<ProviderProfile>& value) {
            const qint64 window = value.value() ? value.value()->supplyAlertDays : 30;
            // A profile that arrives with the same window must not rebuild the report for nothing:
            // one that loads with 30 changes nothing.
            if (window == window_)
                return;
            window_ = window;
            // The window is written into the report's texts, so they are made again with the new
            // number. report_ is set by reportTab, and until then there is nothing to rebuild.
            if (report_)
                report_->rebuild();
        },
        true);
    // The report loads with the stock, not when its tab is first shown.
    reportLoad_ = container.listen(
        stock_data::suppliesReportProvider(supplies_), this,
        [](const kit::AsyncValue<SuppliesReport>&) {}, false);
    // The order matters: the refresh below takes index 1 to be the report.
    setTabs({{u"المخزون"_s, {}, [this] { return stockTab(); }},
             {u"الصلاحية والنواقص"_s, {}, [this] { return reportTab(); }}});
    // Only the tab in view is reloaded. The step is done as soon as the provider is invalidated
    // and does not wait for the new data.
    addRefresh([self] {
        if (self && self->currentTab() == 1)
            self->container_.invalidate(stock_data::suppliesReportProvider(self->supplies_));
        else if (self)
            self->container_.invalidate(stock_data::suppliesProvider(self->supplies_));
        return readyTask();
    });
    if (canSetAlert_)
        addAction(u"tune"_s, u"التحذير قبل انتهاء الصلاحية بكام يوم"_s, u"alertWindowButton"_s,
                  [self] {
                      if (self)
                          kit::detach(kit::ActionScope::ofOwner(self)->run(
                              u"alert-window"_s, [self] { return editWindow(self); }));
                  });
    // Without the right to edit there is no button, and the sheet gets the same flag to leave out
    // its own.
    if (canEdit_)
        setFloatingButton(u"مستلزم"_s, u"add"_s, u"addSupplyButton"_s,
                          [self] { return addSupply(self); });
}

// Builds the list once and afterwards swaps only its rows. The build function makes either an
// empty state or a list, and the updater handles the case where a list stays a list.
QWidget* SuppliesScreen::stockTab() {
    const auto build = [this](const QList<Supply>& supplies) -> QWidget* {
        if (supplies.isEmpty())
            return new EmptyState(
                u"inventory_2"_s,
                u"لا توجد مستلزمات بعد. أضف المستلزمات التي تستخدمها المنشأة واستلم أرصدتها بالتشغيلات."_s);
        auto* list = new IconRowList(u"suppliesList"_s);
        list->fillWidth();
        // Lets the last card scroll clear of the floating button.
        list->setBottomRoom(80);
        list->setRecords(supplies, &supplies_screen::supplyKey, &supplies_screen::supplyRow);
        // The key that comes with the signal is the supply's id, because supplyKey made it so, and
        // openSheet looks the supply up by it.
        connect(list, &IconRowList::rowActivated, this, &SuppliesScreen::openSheet);
        return list;
    };
    auto* view = AsyncView<QList<Supply>>::watching(container_,
                                                    stock_data::suppliesProvider(supplies_), build);
    view->setObjectName(u"stockTab"_s);
    // A reload changes the rows on screen: the scroll position and the current row stay.
    view->setUpdater([](QWidget* shown, const QList<Supply>& supplies) {
        auto* list = qobject_cast<IconRowList*>(shown);
        // A reload that goes from no supplies to some, or back, needs the other kind of widget. An
        // EmptyState fails the cast and an empty list has to become one, so both are declined
        // here.
        if (!list || supplies.isEmpty())
            return false;
        list->setRecords(supplies, &supplies_screen::supplyKey, &supplies_screen::supplyRow);
        return true;
    });
    return view;
}

// Works as stockTab does, with lines in place of supplies. Both functions read window_ when they
// run, not when the tab is made, so a rebuild after the window changes writes the new number.
QWidget* SuppliesScreen::reportTab() {
    const auto build = [this](const SuppliesReport& report) -> QWidget* {
        if (report.empty()) {
            auto* clear = new EmptyState(u"check_circle"_s,
                                         u"كل شيء سليم: لا نواقص ولا تشغيلات تنتهي خلال "_s +
                                             numberText(window_) + u" يوم."_s);
            clear->setObjectName(u"reportList"_s);
            return clear;
        }
        auto* list = new IconRowList(u"reportList"_s);
        list->fillWidth();
        // A line's key is its place in the report, not a supply's id, so a tap must not lead to
        // openSheet.
        list->setTappable(false);
        list->setRecords(supplies_screen::reportLines(report, window_),
                         &supplies_screen::reportLineKey, &supplies_screen::reportRow);
        return list;
    };
    auto* view = AsyncView<SuppliesReport>::watching(
        container_, stock_data::suppliesReportProvider(supplies_), build);
    view->setObjectName(u"reportTab"_s);
    // A reload changes the rows on screen and keeps the scroll position.
    view->setUpdater([this](QWidget* shown, const SuppliesReport& report) {
        auto* list = qobject_cast<IconRowList*>(shown);
        if (!list || report.empty())
            return false;
        list->setRecords(supplies_screen::reportLines(report, window_),
                         &supplies_screen::reportLineKey, &supplies_screen::reportRow);
        return true;
    });
    // Kept for the profile's listener, which rebuilds this view when the window changes.
    report_ = view;
    return view;
}

// Looks the supply up in what the provider holds now, so the sheet opens with the latest figures.
// If the stock has no value or the id is no longer in it, nothing opens.
void SuppliesScreen::openSheet(qint64 supplyId) {
    const kit::AsyncValue<QList<Supply>> value =
        container_.read(stock_data::suppliesProvider(supplies_));
    if (!value.value())
        return;
    for (const Supply& supply : *value.value()) {
        if (supply.id() != supplyId)
            continue;
        // A modal sheet that may take the whole window's height.
        auto* sheet = new kit::BottomSheet(
            this, kit::BottomSheet::Options{.fullHeight = true, .dragHandle = true});
        sheet->setObjectName(u"supplyBottomSheet"_s);
        sheet->setContent(
            new supplies_screen::SupplySheet(sheet, container_, supplies_, supply, canEdit_));
        // The sheet goes in as a parameter, not as a capture: a coroutine's frame copies its
        // parameters, while captures would die with this temporary lambda at the end of the
        // statement.
        kit::detach([](kit::BottomSheet* opened) -> QCoro::Task<> {
            co_await kit::runSheet(opened);
        }(sheet));
        return;
    }
}

namespace {

// Checks and sends the form of addSupply. It takes its arguments by value so that the frame owns
// them while the repository is awaited. The name is checked first, so a form with two mistakes
// reports the name.
QCoro::Task<> sendNewSupply(auto repo, OrderedTexts values) {
    const QString name = values.value(u"name"_s);
    if (name.isEmpty())
        refuse(u"اكتب اسم المستلزم."_s);
    // Stays absent when left blank, so the new supply is sent with no level rather than with 0.
    const std::optional<qint64> level = typedLevel(values.value(u"min_qty"_s));
    // Named: a braced temporary inside co_await is destroyed twice by this compiler.
    NewSupply supply{name, values.value(u"unit"_s), level, values.value(u"note"_s)};
    co_await repo->add(std::move(supply));
}

} // namespace

// Needs a live screen at the call, as self is read before the first wait.
QCoro::Task<> SuppliesScreen::addSupply(QPointer<SuppliesScreen> self) {
    AskFieldsOptions options;
    options.numbers = {u"min_qty"_s};
    // The submit step holds the repository and not the screen, so it can finish even if the screen
    // is closed meanwhile.
    const stock_data::Supplies repo = self->supplies_;
    options.submit = [repo](OrderedTexts values) { return sendNewSupply(repo, std::move(values)); };
    OrderedTexts fields;
    fields.set(u"name"_s, u"الاسم"_s);
    fields.set(u"unit"_s, u"الوحدة (علبة، شريط، قطعة...)"_s);
    fields.set(u"min_qty"_s, u"حد الطلب (اختياري)"_s);
    fields.set(u"note"_s, u"ملاحظة (اختياري)"_s);
    const std::optional<OrderedTexts> saved =
        co_await askFields(self, std::move(fields), u"إضافة مستلزم"_s, std::move(options));
    // Only the stock reloads: the report waits for its own reload.
    if (saved && self)
        self->container_.invalidate(stock_data::suppliesProvider(repo));
}

namespace {

// Checks and saves the new window, then writes it to the number shared with editWindow. That
// happens after the update, so a failed update leaves the shared number untouched.
QCoro::Task<> sendAlertWindow(auto profiles, auto days, OrderedTexts values) {
    // The captures go with the dialog: the frame keeps its own copies.
    const std::shared_ptr<qint64> saved = days;
    const auto repository = profiles;
    const std::optional<qint64> typed = wholeNumber(values.value(u"days"_s));
    // Both ends are allowed: 1 and 365 pass, 0 and 366 are refused, and so is a blank field, which
    // gives no number.
    if (!typed || *typed < 1 || *typed > 365)
        refuse(u"اكتب عددًا من ١ إلى ٣٦٥ يومًا."_s);
    Json changes = Json::object();
    changes["supply_alert_days"] = *typed;
    co_await repository->update(std::move(changes));
    *saved = *typed;
}

} // namespace

// Needs a live screen at the call. The new window does not go into window_ here: the profile is
// invalidated and the constructor's listener picks the value up from the reload.
QCoro::Task<> SuppliesScreen::editWindow(QPointer<SuppliesScreen> self) {
    AskFieldsOptions options;
    options.numbers = {u"days"_s};
    // Written as plain digits, since wholeNumber has to read the text back if the user leaves it
    // as it is.
    options.initial = {{u"days"_s, QString::number(self->window_)}};
    const auto profiles = self->container_.read(providerRepositoryProvider(self->facilityId_));
    // Shared between this frame and the submit step, which has no other way to hand back the
    // number it parsed. It is read only once the dialog has given values, so the 0 is not shown.
    auto days = std::make_shared<qint64>(0);
    options.submit = [profiles, days](OrderedTexts values) {
        return sendAlertWindow(profiles, days, std::move(values));
    };
    OrderedTexts fields;
    fields.set(u"days"_s, u"عدد الأيام"_s);
    const std::optional<OrderedTexts> saved = co_await askFields(
        self, std::move(fields), u"التحذير قبل انتهاء الصلاحية بكام يوم؟"_s, std::move(options));
    if (!saved || !self)
        co_return;
    self->container_.invalidate(providerProfileProvider(profiles));
    // The report is loaded again too, because which batches count as expiring depends on the
    // window.
    self->container_.invalidate(stock_data::suppliesReportProvider(self->supplies_));
    showInfo(self,
             u"التنبيه اليومي هيعرض التشغيلات اللي تنتهي خلال "_s + numberText(*days) + u" يوم."_s);
}

namespace supplies_screen {

qint64 supplyKey(const Supply& supply) {
    return supply.id();
}

// Makes the card of one supply. Only the parts that exist are joined, so no stray separator is
// left: a supply with a unit, level 0 and enough stock shows the unit alone, and one with no unit
// either has an empty subtitle.
IconRow supplyRow(const Supply& supply) {
    QStringList parts;
    if (const std::optional<QString> unit = supply.unit())
        parts.append(*unit);
    if (supply.minQty() > 0)
        parts.append(u"حد الطلب "_s + numberText(supply.minQty()));
    if (supply.low())
        parts.append(u"وصل لحد الطلب"_s);
    // The invalid QColor of a supply that is not low stands for the muted colour, as IconRow
    // defines it.
    return {.key = supply.id(),
            .icon = supply.low() ? u"warning_amber"_s : u"inventory_2"_s,
            .iconColor = supply.low() ? Colors::warning : QColor(),
            .title = supply.name(),
            .subtitle = parts.join(u" · "_s),
            .trailing = numberText(supply.stock()),
            .largeTrailing = true};
}

// Flattens the three parts of the report into one list, a heading before each part that has rows.
// With 2 expired batches, none expiring and 1 low supply, the lines are heading 0, batches 1 and
// 2, heading 3 and supply 4.
QList<ReportLine> reportLines(const SuppliesReport& report, qint64 window) {
    QList<ReportLine> lines;
    // The 3 is room for the headings. In the example above that is 6 places for 5 lines, as a part
    // without rows gets no heading.
    lines.reserve(report.expired.size() + report.expiring.size() + report.lowStock.size() + 3);
    const auto add = [&lines](ReportLine::Kind kind, QString heading, Json row) {
        // The size before the append is the new line's key. Keys are therefore unique across
        // headings, batches and supplies, even when a supply turns up in more than one part.
        lines.append({qint64(lines.size()), kind, std::move(heading), std::move(row)});
    };
    if (!report.expired.isEmpty()) {
        add(ReportLine::Kind::Heading, u"تشغيلات منتهية الصلاحية"_s, {});
        for (const ReportBatch& b : report.expired)
            add(ReportLine::Kind::Expired, {}, b.row);
    }
    if (!report.expiring.isEmpty()) {
        // The window is written into the text here, so lines made earlier keep the old number
        // until they are made again.
        add(ReportLine::Kind::Heading, u"تنتهي خلال "_s + numberText(window) + u" يوم"_s, {});
        for (const ReportBatch& b : report.expiring)
            add(ReportLine::Kind::Expiring, {}, b.row);
    }
    if (!report.lowStock.isEmpty()) {
        add(ReportLine::Kind::Heading, u"وصلت لحد الطلب"_s, {});
        for (const LowSupply& low : report.lowStock)
            add(ReportLine::Kind::Low, {}, low.row);
    }
    return lines;
}

qint64 reportLineKey(const ReportLine& line) {
    return line.key;
}

// Makes the row of one line when the list needs it. The line carries only the raw JSON record,
// which is wrapped again as a batch or a low supply according to its kind.
IconRow reportRow(const ReportLine& line) {
    IconRow row{.key = line.key};
    // Shared by the two batch kinds, which differ only in the words before the date. It writes
    // into row by reference and is not kept past this call.
    const auto batch = [&row](const ReportBatch& b, const QString& when) {
        row.title = b.name();
        row.subtitle =
            batchName(b.batchNo()) + u" · "_s + numberText(b.qty()) + when + dayText(b.expiresOn());
    };
    switch (line.kind) {
    case ReportLine::Kind::Heading:
        // A heading has a title only and is painted on no card.
        row.heading = true;
        row.title = line.heading;
        break;
    case ReportLine::Kind::Expired:
        row.icon = u"event_busy"_s;
        row.iconColor = Colors::error;
        batch(ReportBatch{line.row}, u" · انتهت "_s);
        break;
    case ReportLine::Kind::Expiring:
        row.icon = u"hourglass_bottom"_s;
        row.iconColor = Colors::warning;
        batch(ReportBatch{line.row}, u" · تنتهي "_s);
        break;
    case ReportLine::Kind::Low: {
        const LowSupply low{line.row};
        row.icon = u"warning_amber"_s;
        row.iconColor = Colors::warning;
        row.title = low.name();
        row.subtitle =
            u"المتبقي "_s + numberText(low.stock()) + u" من حد الطلب "_s + numberText(low.minQty());
        break;
    }
    }
    return row;
}

// Turns 0 and negative numbers into none as well, so callers have one test to make: 12 is given
// back, while 0 and -3 are absent just like a text that is no number.
std::optional<qint64> typedQuantity(const QString& text) {
    const std::optional<qint64> qty = wholeNumber(text);
    if (!qty || *qty <= 0)
        return std::nullopt;
    return qty;
}

// Tells three cases apart. A blank text gives a present outer with an empty inner, a date gives
// both, and a text that does not read gives no outer at all. Callers must test the outer before
// they use the inner.
std::optional<std::optional<QDate>> typedExpiry(const QString& text) {
    const QString typed = text.trimmed();
    // A plain std::nullopt would set the outer and turn a blank field into a refusal.
    if (typed.isEmpty())
        return std::optional<QDate>();
    const std::optional<QDateTime> when = lenientDate(Json(toStd(typed)));
    if (!when)
        return std::nullopt;
    return std::optional<QDate>(when->date());
}

// Builds the sheet from the supply it is handed, then follows the list's provider so that its
// header stays current. The header labels start empty and are filled by showSupply, which must
// therefore run after they exist.
SupplySheet::SupplySheet(kit::BottomSheet* sheet, kit::ProviderContainer& container,
                         stock_data::Supplies repo, Supply supply, bool canEdit, QWidget* parent)
    : QWidget(parent), sheet_(sheet), container_(container), repo_(std::move(repo)),
      supply_(std::move(supply)), canEdit_(canEdit) {
    setObjectName(u"supplySheet"_s);
    // The bottom sheet scrolls it when it is taller than the window.
    QWidget* content = this;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 4, 20, 16);
    column->setSpacing(8);
    header_ = textLabel({}, u"supplyHeader"_s, content, {18, QFont::DemiBold});
    column->addWidget(header_);
    note_ = mutedText({}, u"supplyNote"_s, content, 13);
    column->addWidget(note_);
    const QPointer<SupplySheet> self(this);
    // The three buttons that open a form run their coroutine as BusyButtons. Deleting is a plain
    // button, so its coroutine goes through start instead.
    if (canEdit_) {
        auto* buttons = new QWidget(content);
        auto* flow = new FlowLayout(buttons, 8);
        flow->addWidget(new BusyButton(
            u"استلام"_s, [self] { return receive(self); }, {}, buttons));
        flow->addWidget(new BusyButton(
            u"صرف"_s, [self] { return consume(self); }, {}, buttons));
        flow->addWidget(new BusyButton(
            u"تعديل"_s, [self] { return edit(self); }, {}, buttons));
        QPushButton* bin = textButton(u"حذف"_s, u"deleteSupplyButton"_s, buttons);
        connect(bin, &QPushButton::clicked, this, [self] {
            if (self)
                self->start(u"delete"_s, [self] { return remove(self); });
        });
        flow->addWidget(bin);
        // The names are given by position, in the order in which the buttons were created above. A
        // new BusyButton needs its name at the same place in this list, or the ones after it get
        // the wrong names.
        const QStringList names = {u"receiveButton"_s, u"consumeButton"_s, u"editSupplyButton"_s};
        const QList<BusyButton*> busy = buttons->findChildren<BusyButton*>();
        for (qsizetype i = 0; i < busy.size() && i < names.size(); ++i)
            busy[i]->setObjectName(names[i]);
        column->addWidget(buttons);
    }
    column->addWidget(new SectionTitle(u"التشغيلات المتبقية"_s, 0, content));
    column->addWidget(AsyncView<QList<SupplyBatch>>::watching(
        container_, stock_data::batchesProvider({repo_, supply_.id()}),
        [this](const QList<SupplyBatch>& batches) { return batchRows(batches); }, content));
    column->addStretch(1);
    // Fills the header at once from the supply passed in, without waiting for the list.
    showSupply(supply_);
    // The row of the list with this id, once the list holds one.
    list_ = container_.listen(
        stock_data::suppliesProvider(repo_), this,
        [this](const kit::AsyncValue<QList<Supply>>& value) {
            if (!value.value())
                return;
            // If the list no longer holds the supply, the header keeps what it last showed.
            for (const Supply& row : *value.value())
                if (row.id() == supply_.id())
                    showSupply(row);
        },
        true);
}

// Makes supply the current one, which the forms and their titles then read. The argument may be
// supply_ itself, as in the constructor.
void SupplySheet::showSupply(const Supply& supply) {
    supply_ = supply;
    header_->setText(supply.name() + u" — الرصيد "_s + numberText(supply.stock()));
    const std::optional<QString> note = supply.note();
    note_->setText(note.value_or(QString()));
    // An absent note and an empty one both hide the label, so it takes no room in the column.
    note_->setVisible(note && !note->isEmpty());
}

// Makes a new widget, without a parent, for each list of batches it is given. The view that called
// it takes it over.
QWidget* SupplySheet::batchRows(const QList<SupplyBatch>& batches) {
    auto* rows = new QWidget;
    rows->setObjectName(u"batchRows"_s);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    if (batches.isEmpty()) {
        column->addWidget(mutedText(u"لا توجد تشغيلات باقية."_s, u"noBatches"_s, rows, 14));
        return rows;
    }
    const QPointer<SupplySheet> self(this);
    for (const SupplyBatch& batch : batches) {
        auto* row = new QWidget(rows);
        row->setObjectName(u"batchRow"_s);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(12);
        // Expired is asked first here, for the tint and for the words, so a batch that counted as
        // both would be shown as expired in all three.
        const QString iconName = batch.expired()        ? u"event_busy"_s
                                 : batch.expiringSoon() ? u"hourglass_bottom"_s
                                                        : u"inventory"_s;
        const QColor tint = batch.expired()        ? Colors::error
                            : batch.expiringSoon() ? Colors::warning
                                                   : mutedColor(row);
        QLabel* glyph = iconLabel(iconName, tint, 22, row);
        glyph->setObjectName(u"batchIcon_"_s + iconName);
        line->addWidget(glyph);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(textLabel(batchName(batch.batchNo()) + u" — "_s + numberText(batch.qty()),
                                   u"batchTitle"_s, row, {0, QFont::DemiBold}));
        const std::optional<QDate> expires = batch.expiresOn();
        // A batch without an expiry gets its own words rather than a verb with no date after it.
        texts->addWidget(
            mutedText(expires ? (batch.expired() ? u"انتهت "_s : u"تنتهي "_s) + dayText(expires)
                              : u"بدون تاريخ انتهاء"_s,
                      u"batchSubtitle"_s, row, 13));
        line->addLayout(texts, 1);
        if (canEdit_) {
            QToolButton* off = iconButton(u"remove_circle_outline"_s, u"شطب"_s, u"writeOffButton"_s,
                                          row, 22, errorColor());
            // The batch is captured by value: the list it came from belongs to the caller, and the
            // click comes long after this function has returned.
            connect(off, &QToolButton::clicked, this, [self, batch] {
                // The id is part of the key, so that each batch has its own, such as write-off-7
                // for batch 7.
                if (self)
                    self->start(u"write-off-"_s + QString::number(batch.id()),
                                [self, batch] { return writeOff(self, batch); });
            });
            line->addWidget(off);
        }
        column->addWidget(row);
    }
    return rows;
}

// Receiving, using or writing off changes the supply's balance, its batches and perhaps its place
// in the report, so the three are reloaded together. The list's reload also brings the new balance
// to this sheet's header.
void SupplySheet::refresh() {
    container_.invalidate(stock_data::suppliesProvider(repo_));
    container_.invalidate(stock_data::batchesProvider({repo_, supply_.id()}));
    container_.invalidate(stock_data::suppliesReportProvider(repo_));
}

// Runs an action without waiting for it, under a key in the scope this sheet owns. The caller gets
// no result, so an action has to show its own errors if it wants words of its own for them.
void SupplySheet::start(const QString& key, std::function<QCoro::Task<>()> action) {
    kit::detach(kit::ActionScope::ofOwner(this)->run(key, std::move(action)));
}

namespace {

// Checks the form field by field and stops at the first that does not read, before anything is
// sent. With quantity 12 and the rest blank, it sends a batch of 12 with no expiry and no cost.
QCoro::Task<> sendReceived(auto repo, auto id, OrderedTexts values) {
    const std::optional<qint64> qty = typedQuantity(values.value(u"qty"_s));
    if (!qty)
        refuse(quantityRefusal());
    const std::optional<std::optional<QDate>> expiry = typedExpiry(values.value(u"expires_on"_s));
    // Tests the outer optional only: a blank expiry passes and reaches the batch as none.
    if (!expiry)
        refuse(u"اكتب التاريخ بهذه الصيغة: 2027-05-01"_s);
    // A cost left empty is none; one that does not read is refused, never dropped.
    std::optional<double> cost;
    if (!isBlank(values.value(u"cost"_s))) {
        cost = decimalNumber(values.value(u"cost"_s));
        if (!cost)
            refuse(u"اكتب التكلفة رقمًا."_s);
    }
    ReceivedBatch batch{values.value(u"batch_no"_s), *qty, *expiry, cost};
    co_await repo->receive(id, std::move(batch));
}

} // namespace

// Needs a live sheet at the call. The repository and the id are copied out first, so the submit
// step does not touch the sheet while it runs.
QCoro::Task<> SupplySheet::receive(QPointer<SupplySheet> self) {
    AskFieldsOptions options;
    options.numbers = {u"qty"_s, u"cost"_s};
    const stock_data::Supplies repo = self->repo_;
    const qint64 id = self->supply_.id();
    options.submit = [repo, id](OrderedTexts values) {
        return sendReceived(repo, id, std::move(values));
    };
    OrderedTexts fields;
    fields.set(u"qty"_s, u"الكمية"_s);
    fields.set(u"batch_no"_s, u"رقم التشغيلة (اختياري)"_s);
    fields.set(u"expires_on"_s, u"تاريخ الانتهاء yyyy-mm-dd (اختياري)"_s);
    fields.set(u"cost"_s, u"التكلفة (اختياري)"_s);
    co_await askFields(self, std::move(fields), u"استلام تشغيلة — "_s + self->supply_.name(),
                       std::move(options));
    // The dialog's answer is not looked at, so the reload follows a cancelled form too.
    if (self)
        self->refresh();
}

namespace {

// Checks the quantity and passes the note on as typed. No batch is named in the call, unlike in
// sendWriteOff.
QCoro::Task<> sendUsed(auto repo, auto id, OrderedTexts values) {
    const std::optional<qint64> qty = typedQuantity(values.value(u"qty"_s));
    if (!qty)
        refuse(quantityRefusal());
    co_await repo->consume(id, *qty, values.value(u"note"_s));
}

} // namespace

QCoro::Task<> SupplySheet::consume(QPointer<SupplySheet> self) {
    AskFieldsOptions options;
    options.numbers = {u"qty"_s};
    const stock_data::Supplies repo = self->repo_;
    const qint64 id = self->supply_.id();
    options.submit = [repo, id](OrderedTexts values) {
        return sendUsed(repo, id, std::move(values));
    };
    OrderedTexts fields;
    fields.set(u"qty"_s, u"الكمية"_s);
    fields.set(u"note"_s, u"ملاحظة (اختياري)"_s);
    co_await askFields(self, std::move(fields), u"صرف من المخزون — "_s + self->supply_.name(),
                       std::move(options));
    if (self)
        self->refresh();
}

namespace {

// Sends the four fields together, changed or not, so the form must start out filled with the
// current values, as edit does.
QCoro::Task<> sendSupplyEdit(auto repo, auto id, OrderedTexts values) {
    const QString name = values.value(u"name"_s);
    if (name.isEmpty())
        refuse(u"اكتب اسم المستلزم."_s);
    // A cleared level is sent as 0, which supplyRow shows as no level. A level typed as 5 stays 5.
    const qint64 level = typedLevel(values.value(u"min_qty"_s)).value_or(0);
    SupplyChanges changes{name, values.value(u"unit"_s), level, values.value(u"note"_s)};
    co_await repo->update(id, std::move(changes));
}

} // namespace

QCoro::Task<> SupplySheet::edit(QPointer<SupplySheet> self) {
    // A copy, because a reload of the list can replace supply_ while the dialog is open, and the
    // form should stay with the supply it was opened on.
    const Supply supply = self->supply_;
    AskFieldsOptions options;
    options.numbers = {u"min_qty"_s};
    options.initial = {{u"name"_s, supply.name()},
                       {u"unit"_s, supply.unitText()},
                       {u"min_qty"_s, QString::number(supply.minQty())},
                       {u"note"_s, supply.note().value_or(QString())}};
    const stock_data::Supplies repo = self->repo_;
    options.submit = [repo, id = supply.id()](OrderedTexts values) {
        return sendSupplyEdit(repo, id, std::move(values));
    };
    OrderedTexts fields;
    fields.set(u"name"_s, u"الاسم"_s);
    fields.set(u"unit"_s, u"الوحدة"_s);
    fields.set(u"min_qty"_s, u"حد الطلب"_s);
    fields.set(u"note"_s, u"ملاحظة"_s);
    co_await askFields(self, std::move(fields), u"تعديل "_s + supply.name(), std::move(options));
    if (self)
        self->refresh();
}

// Asks first, deletes, and closes the sheet only when the deletion went through.
QCoro::Task<> SupplySheet::remove(QPointer<SupplySheet> self) {
    const Supply supply = self->supply_;
    const bool confirmed =
        co_await confirmDialog(self, u"سيُحذف الصنف وكل تشغيلاته نهائيًا."_s, u"احذف"_s,
                               u"حذف "_s + supply.name() + u"؟"_s, true);
    if (!confirmed || !self)
        co_return;
    const stock_data::Supplies repo = self->repo_;
    try {
        // There is no form here to show a failure in, so it is caught and shown over the sheet,
        // which stays open for another try.
        co_await repo->deleteSupply(supply.id());
    } catch (...) {
        if (self)
            showError(self, std::current_exception());
        co_return;
    }
    if (!self)
        co_return;
    if (self->sheet_)
        self->sheet_->done(1);
    // The supply is gone, and with it its batches: they are not asked for again.
    self->container_.invalidate(stock_data::suppliesProvider(repo));
    self->container_.invalidate(stock_data::suppliesReportProvider(repo));
}

namespace {

// Takes from one batch, so it sends both the supply's id and the batch's. The quantity must be
// above 0, as in the other forms.
QCoro::Task<> sendWriteOff(auto repo, auto id, auto batchId, OrderedTexts values) {
    const std::optional<qint64> qty = typedQuantity(values.value(u"qty"_s));
    if (!qty)
        refuse(quantityRefusal());
    co_await repo->writeOff(id, batchId, *qty, values.value(u"note"_s));
}

} // namespace

// Takes the batch by value, so the frame has its own copy whatever happens to the row that was
// clicked. The title names the batch and what is left of it, as it stood at the click.
QCoro::Task<> SupplySheet::writeOff(QPointer<SupplySheet> self, SupplyBatch batch) {
    AskFieldsOptions options;
    options.numbers = {u"qty"_s};
    const stock_data::Supplies repo = self->repo_;
    options.submit = [repo, id = self->supply_.id(), batchId = batch.id()](OrderedTexts values) {
        return sendWriteOff(repo, id, batchId, std::move(values));
    };
    OrderedTexts fields;
    fields.set(u"qty"_s, u"الكمية المشطوبة"_s);
    fields.set(u"note"_s, u"السبب (اختياري)"_s);
    co_await askFields(self, std::move(fields),
                       u"شطب من تشغيلة "_s + batchName(batch.batchNo()) + u" (المتبقي "_s +
                           numberText(batch.qty()) + u")"_s,
                       std::move(options));
    if (self)
        self->refresh();
}

} // namespace supplies_screen

} // namespace zuvo
