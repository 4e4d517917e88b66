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
#include "ui/src/common/change_step.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/stock/supply_sheet.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;
using namespace stock_data;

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
            if (window == window_)
                return;
            window_ = window;
            if (report_)
                report_->rebuild();
        },
        true);
    // The report loads with the stock, not when its tab is first shown.
    reportLoad_ = container.listen(
        stock_data::suppliesReportProvider(supplies_), this,
        [](const kit::AsyncValue<SuppliesReport>&) {}, false);
    setTabs({{u"المخزون"_s, {}, [this] { return stockTab(); }},
             {u"الصلاحية والنواقص"_s, {}, [this] { return reportTab(); }}});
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
    if (canEdit_)
        setFloatingButton(u"مستلزم"_s, u"add"_s, u"addSupplyButton"_s,
                          [self] { return addSupply(self); });
}

QWidget* SuppliesScreen::stockTab() {
    const auto build = [this](const QList<Supply>& supplies) -> QWidget* {
        if (supplies.isEmpty())
            return new EmptyState(
                u"inventory_2"_s,
                u"لا توجد مستلزمات بعد. أضف المستلزمات التي تستخدمها المنشأة واستلم أرصدتها بالتشغيلات."_s);
        auto* list = new OfficeRowList(u"suppliesList"_s);
        list->fillWidth();
        list->setBottomRoom(80);
        list->setRecords(keyedBy(supplies, &supplies_screen::supplyKey),
                         builtBy(&supplies_screen::supplyRow), true);
        connect(list, &OfficeRowList::rowPressed, this, &SuppliesScreen::openSheet);
        return list;
    };
    auto* view = AsyncView<QList<Supply>>::watching(container_,
                                                    stock_data::suppliesProvider(supplies_), build);
    view->setObjectName(u"stockTab"_s);
    // A reload changes the rows on screen: the scroll position and the current row stay.
    view->setUpdater([](QWidget* shown, const QList<Supply>& supplies) {
        auto* list = qobject_cast<OfficeRowList*>(shown);
        if (!list || supplies.isEmpty())
            return false;
        list->setRecords(keyedBy(supplies, &supplies_screen::supplyKey),
                         builtBy(&supplies_screen::supplyRow), true);
        return true;
    });
    return view;
}

QWidget* SuppliesScreen::reportTab() {
    const auto build = [this](const SuppliesReport& report) -> QWidget* {
        if (report.empty()) {
            auto* clear = new EmptyState(u"check_circle"_s,
                                         u"كل شيء سليم: لا نواقص ولا تشغيلات تنتهي خلال "_s +
                                             numberText(window_) + u" يوم."_s);
            clear->setObjectName(u"reportList"_s);
            return clear;
        }
        auto* list = new OfficeRowList(u"reportList"_s);
        list->fillWidth();
        list->setRecords(
            keyedBy(supplies_screen::reportLines(report, window_), &supplies_screen::reportLineKey),
            builtBy(&supplies_screen::reportRow));
        return list;
    };
    auto* view = AsyncView<SuppliesReport>::watching(
        container_, stock_data::suppliesReportProvider(supplies_), build);
    view->setObjectName(u"reportTab"_s);
    // A reload changes the rows on screen and keeps the scroll position.
    view->setUpdater([this](QWidget* shown, const SuppliesReport& report) {
        auto* list = qobject_cast<OfficeRowList*>(shown);
        if (!list || report.empty())
            return false;
        list->setRecords(
            keyedBy(supplies_screen::reportLines(report, window_), &supplies_screen::reportLineKey),
            builtBy(&supplies_screen::reportRow));
        return true;
    });
    report_ = view;
    return view;
}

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
        sheet->setContent(new SupplySheet(sheet, container_, supplies_, supply, canEdit_));
        kit::detach([](kit::BottomSheet* opened) -> QCoro::Task<> {
            co_await kit::runSheet(opened);
        }(sheet));
        return;
    }
}

namespace {

QCoro::Task<> sendNewSupply(auto repo, OrderedTexts values) {
    const QString name = values.value(u"name"_s);
    if (name.isEmpty())
        refuse(u"اكتب اسم المستلزم."_s);
    const std::optional<qint64> level = typedLevel(values.value(u"min_qty"_s));
    // Named: a braced temporary inside co_await is destroyed twice by this compiler.
    NewSupply supply{name, values.value(u"unit"_s), level, values.value(u"note"_s)};
    co_await repo->add(std::move(supply));
}

} // namespace

QCoro::Task<> SuppliesScreen::addSupply(QPointer<SuppliesScreen> self) {
    AskFieldsOptions options;
    options.numbers = {u"min_qty"_s};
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

QCoro::Task<> sendAlertWindow(auto profiles, auto days, OrderedTexts values) {
    // The captures go with the dialog: the frame keeps its own copies.
    const std::shared_ptr<qint64> saved = days;
    const auto repository = profiles;
    const std::optional<qint64> typed = wholeNumber(values.value(u"days"_s));
    if (!typed || *typed < 1 || *typed > 365)
        refuse(u"اكتب عددًا من ١ إلى ٣٦٥ يومًا."_s);
    co_await repository->setSupplyAlertDays(*typed);
    *saved = *typed;
}

} // namespace

QCoro::Task<> SuppliesScreen::editWindow(QPointer<SuppliesScreen> self) {
    AskFieldsOptions options;
    options.numbers = {u"days"_s};
    options.initial = {{u"days"_s, QString::number(self->window_)}};
    const auto profiles = self->container_.read(providerRepositoryProvider(self->facilityId_));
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
    self->container_.invalidate(stock_data::suppliesReportProvider(self->supplies_));
    showInfo(self,
             u"التنبيه اليومي هيعرض التشغيلات اللي تنتهي خلال "_s + numberText(*days) + u" يوم."_s);
}

namespace supplies_screen {

qint64 supplyKey(const Supply& supply) {
    return supply.id();
}

OfficeRow supplyRow(const Supply& supply) {
    QStringList parts;
    if (const std::optional<QString> unit = supply.unit())
        parts.append(*unit);
    if (supply.minQty() > 0)
        parts.append(u"حد الطلب "_s + numberText(supply.minQty()));
    if (supply.low())
        parts.append(u"وصل لحد الطلب"_s);
    return {.key = supply.id(),
            .icon = supply.low() ? u"warning_amber"_s : u"inventory_2"_s,
            .iconColor = supply.low() ? Colors::warning : QColor(),
            .title = supply.name(),
            .lines = parts.isEmpty() ? QStringList() : QStringList{parts.join(u" · "_s)},
            .trailing = numberText(supply.stock()),
            .largeTrailing = true,
            .tappable = true};
}

QList<ReportLine> reportLines(const SuppliesReport& report, qint64 window) {
    QList<ReportLine> lines;
    lines.reserve(report.expired.size() + report.expiring.size() + report.lowStock.size() + 3);
    const auto add = [&lines](ReportLine::Kind kind, QString heading, Json row) {
        lines.append({qint64(lines.size()), kind, std::move(heading), std::move(row)});
    };
    if (!report.expired.isEmpty()) {
        add(ReportLine::Kind::Heading, u"تشغيلات منتهية الصلاحية"_s, {});
        for (const ReportBatch& b : report.expired)
            add(ReportLine::Kind::Expired, {}, b.row);
    }
    if (!report.expiring.isEmpty()) {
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

OfficeRow reportRow(const ReportLine& line) {
    OfficeRow row{.key = line.key};
    const auto batch = [&row](const ReportBatch& b, const QString& when) {
        row.title = b.name();
        row.lines = {batchName(b.batchNo()) + u" · "_s + numberText(b.qty()) + when +
                     dayText(b.expiresOn())};
    };
    switch (line.kind) {
    case ReportLine::Kind::Heading:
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
        row.lines = {u"المتبقي "_s + numberText(low.stock()) + u" من حد الطلب "_s +
                     numberText(low.minQty())};
        break;
    }
    }
    return row;
}

} // namespace supplies_screen

} // namespace zuvo
