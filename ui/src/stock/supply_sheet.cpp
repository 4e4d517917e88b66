/*
 * Shows one supply with its remaining batches and runs the changes an editor makes to it. Data
 * comes in through two providers, the supplies list and the batches of this id. A change goes out
 * through a form whose submit handler checks the values and calls the repository; the providers
 * are then invalidated, so the labels and rows are never patched by hand. The actions are static
 * coroutines holding a QPointer, because the sheet can close while a form is open or a request is
 * running. They copy what they need from supply_ before suspending and test the pointer before
 * touching the sheet again.
 */
#include "ui/src/stock/supply_sheet.h"

#include "core/src/fmt/typed_number.h"
#include "core/src/theme/colors.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/change_step.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/row_card.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;
using namespace stock_data;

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
    if (canEdit_) {
        auto* buttons = new QWidget(content);
        auto* flow = new FlowLayout(buttons, 8);
        // The button lives inside the sheet, so self is still set when a click starts an action,
        // and the actions rely on that up to their first co_await.
        flow->addWidget(new BusyButton(
            u"استلام"_s, [self] { return receive(self); }, {}, buttons));
        flow->addWidget(new BusyButton(
            u"صرف"_s, [self] { return consume(self); }, {}, buttons));
        flow->addWidget(new BusyButton(
            u"تعديل"_s, [self] { return edit(self); }, {}, buttons));
        QPushButton* bin = textButton(u"حذف"_s, u"deleteSupplyButton"_s, buttons);
        // Delete is a plain button that returns no task to anyone, so the click goes through
        // start(), under a key of its own.
        connect(bin, &QPushButton::clicked, this, [self] {
            if (self)
                self->start(u"delete"_s, [self] { return remove(self); });
        });
        flow->addWidget(bin);
        // Names are matched to buttons by position: findChildren lists them in the order they were
        // created, which is receive, consume, edit. A BusyButton added or moved above needs the
        // same change in this list, or the names shift to the wrong buttons.
        const QStringList names = {u"receiveButton"_s, u"consumeButton"_s, u"editSupplyButton"_s};
        const QList<BusyButton*> busy = buttons->findChildren<BusyButton*>();
        for (qsizetype i = 0; i < busy.size() && i < names.size(); ++i)
            busy[i]->setObjectName(names[i]);
        column->addWidget(buttons);
    }
    column->addWidget(new SectionTitle(u"التشغيلات المتبقية"_s, 0, content));
    // The id in the provider's key stays right for the life of the sheet: supply_ is replaced
    // later, but only by a row with the same id.
    column->addWidget(AsyncView<QList<SupplyBatch>>::watching(
        container_, stock_data::batchesProvider({repo_, supply_.id()}),
        [this](const QList<SupplyBatch>& batches) { return batchRows(batches); }, content));
    column->addStretch(1);
    // Fills the labels from the supply handed in, so that the header is not blank while the list
    // is still loading.
    showSupply(supply_);
    // The row of the list with this id, once the list holds one.
    list_ = container_.listen(
        stock_data::suppliesProvider(repo_), this,
        [this](const kit::AsyncValue<QList<Supply>>& value) {
            // A state without a list changes nothing, and neither does a list that lacks this id:
            // the sheet keeps the last row it showed.
            if (!value.value())
                return;
            for (const Supply& row : *value.value())
                if (row.id() == supply_.id())
                    showSupply(row);
        },
        true);
}

// The one place that replaces supply_, so the header, the note and the values the next form starts
// from stay in step.
void SupplySheet::showSupply(const Supply& supply) {
    supply_ = supply;
    header_->setText(supply.name() + u" — الرصيد "_s + numberText(supply.stock()));
    const std::optional<QString> note = supply.note();
    note_->setText(note.value_or(QString()));
    // An absent note and an empty one both hide the label, and the layout then leaves no gap for
    // it.
    note_->setVisible(note && !note->isEmpty());
}

// Builds the rows without a parent and hands them to the AsyncView of the constructor. An empty
// list gives a single line of text instead of rows.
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
        // Expired is tested before expiring soon, here and for the colour below, so a batch with
        // both flags gets event_busy in the error colour. A batch with neither gets the inventory
        // icon and no colour of its own.
        const QString iconName = batch.expired()        ? u"event_busy"_s
                                 : batch.expiringSoon() ? u"hourglass_bottom"_s
                                                        : u"inventory"_s;
        // The date decides whether there is a date line at all, and the expired flag only picks
        // its verb. A batch without a date gets the fixed text whatever its flags say.
        const std::optional<QDate> expires = batch.expiresOn();
        OfficeRow line{
            .icon = iconName,
            .iconColor = batch.expired()        ? Colors::error
                         : batch.expiringSoon() ? Colors::warning
                                                : QColor(),
            .title = batchName(batch.batchNo()) + u" — "_s + numberText(batch.qty()),
            .lines = {expires ? (batch.expired() ? u"انتهت "_s : u"تنتهي "_s) + dayText(expires)
                              : u"بدون تاريخ انتهاء"_s}};
        // Rows of a viewer who cannot edit get no button, which is why the lookup by the same id
        // further down has to allow for none.
        if (canEdit_)
            line.buttons = {{.id = u"writeOffButton"_s,
                             .icon = u"remove_circle_outline"_s,
                             .color = errorColor(),
                             .name = u"شطب"_s}};
        auto* row = new QFrame(rows);
        row->setObjectName(u"batchRow"_s);
        fillRowCard(row, line,
                    {.title = u"batchTitle"_s,
                     .line = u"batchSubtitle"_s,
                     .icon = u"batchIcon_"_s + iconName});
        // A flat line of the sheet rather than a card.
        row->layout()->setContentsMargins(0, 6, 0, 6);
        // The batch is captured by value: the list being looped over may be gone by the time the
        // button is clicked.
        if (QAbstractButton* off = rowCardButton(row, u"writeOffButton"_s))
            connect(off, &QAbstractButton::clicked, this, [self, batch] {
                // The key carries the batch id, as in write-off-7, so that write-offs of two
                // different batches do not share one key.
                if (self)
                    self->start(u"write-off-"_s + QString::number(batch.id()),
                                [self, batch] { return writeOff(self, batch); });
            });
        column->addWidget(row);
    }
    return rows;
}

// The report goes along with the other two because a changed quantity or threshold can move this
// supply in or out of its low-stock section.
void SupplySheet::refresh() {
    container_.invalidate(stock_data::suppliesProvider(repo_));
    container_.invalidate(stock_data::batchesProvider({repo_, supply_.id()}));
    container_.invalidate(stock_data::suppliesReportProvider(repo_));
}

// Returns at once and leaves the action running, since the click handlers that call it cannot
// await anything.
void SupplySheet::start(const QString& key, std::function<QCoro::Task<>()> action) {
    kit::detach(kit::ActionScope::ofOwner(this)->run(key, std::move(action)));
}

namespace {

// A free coroutine with parameters taken by value, so the repository, id and texts live in its own
// frame across the request. Were the submit lambda itself the coroutine, its captures would die
// with the lambda object. Nothing is sent until quantity, expiry and cost have all passed.
QCoro::Task<> sendReceived(auto repo, auto id, OrderedTexts values) {
    const std::optional<qint64> qty = typedQuantity(values.value(u"qty"_s));
    // refuse() has to leave the function, since *qty is read further down without another test.
    // The same holds for each check of this kind below.
    if (!qty)
        refuse(quantityRefusal());
    // Two layers tell a bad date from none: 2027-05-01 gives a date, an empty field gives an empty
    // inner value and a batch without expiry, and a word such as soon leaves the outer one empty
    // and is refused.
    const std::optional<std::optional<QDate>> expiry = typedExpiry(values.value(u"expires_on"_s));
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

// The keys set on the form are the ones sendReceived reads back, and options.numbers names two of
// them, so a key must be renamed in all three places together.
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
    // What the form returned is not looked at: the data is reloaded whichever way it closed,
    // provided the sheet is still there.
    if (self)
        self->refresh();
}

namespace {

// Only the supply's id goes out with the quantity, so this side does not choose which batch the
// stock is taken from; writing off does name its batch.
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

// Sends all four fields on every edit, including those the user left alone.
QCoro::Task<> sendSupplyEdit(auto repo, auto id, OrderedTexts values) {
    const QString name = values.value(u"name"_s);
    if (name.isEmpty())
        refuse(u"اكتب اسم المستلزم."_s);
    const qint64 level = typedLevel(values.value(u"min_qty"_s)).value_or(0);
    SupplyChanges changes{name, values.value(u"unit"_s), level, values.value(u"note"_s)};
    co_await repo->update(id, std::move(changes));
}

} // namespace

QCoro::Task<> SupplySheet::edit(QPointer<SupplySheet> self) {
    // One copy supplies the initial values, the id and the title, so they all describe the same
    // state of the supply.
    const Supply supply = self->supply_;
    AskFieldsOptions options;
    options.numbers = {u"min_qty"_s};
    // Every field starts with its current value; one left out here would reach the update blank
    // and overwrite what was stored.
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

QCoro::Task<> SupplySheet::remove(QPointer<SupplySheet> self) {
    const Supply supply = self->supply_;
    const bool confirmed =
        co_await confirmDialog(self, u"سيُحذف الصنف وكل تشغيلاته نهائيًا."_s, u"احذف"_s,
                               u"حذف "_s + supply.name() + u"؟"_s, true);
    // The sheet may have closed while the question was open, so a yes alone is not enough to go
    // on.
    if (!confirmed || !self)
        co_return;
    const stock_data::Supplies repo = self->repo_;
    // Takes the place of refresh() after a delete. It may run long after the click, so it tests
    // the sheet widget and the bottom sheet around it separately.
    const std::function<void()> reload = [self, repo] {
        if (!self)
            return;
        if (self->sheet_)
            self->sheet_->done(1);
        // The supply is gone, and with it its batches: they are not asked for again.
        self->container_.invalidate(stock_data::suppliesProvider(repo));
        self->container_.invalidate(stock_data::suppliesReportProvider(repo));
    };
    QCoro::Task<std::optional<Json>> removing =
        runChange(self.data(), repo->deleteSupply(supply.id()), reload);
    co_await std::move(removing);
}

namespace {

QCoro::Task<> sendWriteOff(auto repo, auto id, auto batchId, OrderedTexts values) {
    const std::optional<qint64> qty = typedQuantity(values.value(u"qty"_s));
    if (!qty)
        refuse(quantityRefusal());
    co_await repo->writeOff(id, batchId, *qty, values.value(u"note"_s));
}

} // namespace

// The batch comes by value because the coroutine outlives the click. The remaining quantity in the
// title is the one the row was drawn with: a row showing 12 opens a form that says 12.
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

} // namespace zuvo
