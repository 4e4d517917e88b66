/*
 * Shows a facility's delivery zones as painted rows and, with the edit right, lets them be added,
 * changed, switched and deleted. An answer from the server becomes keyed records, kept in shown_
 * and painted by the list; a press comes back as a key, which zoneOf turns into its zone again.
 * Each kind of change becomes a function over the repository that run sends. run then invalidates
 * the provider the view watches, so new rows come from the server and not from what was typed.
 * Coroutines hold the screen through a QPointer and test it again after waiting.
 */
#include "ui/src/market/zones_screen.h"

#include "core/src/api/api_exception.h"
#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/locations/egypt_locations.h"
#include "core/src/providers_screens.h"
#include "core/src/providers_stock.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "ui/src/common/actions.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/row_card.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace zones_screen {

QString feeRefusal() {
    return u"اكتب الرسوم (0 لو مجاني)."_s;
}

// Reads fee, minimum and minutes in that order and stops at the first that fails, so a result
// holds either numbers or one refusal. For example, fee "15", a blank minimum and minutes "29.5"
// give 15, 0 and 30.
ZoneReading typedNumbers(const ZoneTexts& texts) {
    const std::optional<double> fee = decimalNumber(texts.fee);
    if (!fee)
        return {std::nullopt, feeRefusal()};
    ZoneNumbers numbers;
    numbers.fee = *fee;
    // Blank means no minimum; a mistyped one is refused rather than sent as none.
    const std::optional<double> minOrder = decimalOr(texts.minOrder, 0);
    if (!minOrder)
        return {std::nullopt, u"اكتب الحد الأدنى للطلب رقمًا."_s};
    numbers.minOrder = *minOrder;
    if (!isBlank(texts.minutes)) {
        // "30.0" is thirty minutes; a number beyond any time of arrival does not read.
        const std::optional<double> minutes = decimalNumber(texts.minutes);
        if (!minutes || std::fabs(*minutes) >= 1e12)
            return {std::nullopt, u"اكتب الدقائق رقمًا."_s};
        // The bound above also keeps this cast in range: converting a double that does not fit
        // qint64 would be undefined.
        numbers.minutes = qint64(std::round(*minutes));
    }
    return {numbers, {}};
}

// Joins only the parts that apply, so a missing one leaves no stray separator. The city is listed
// only for a zone with an area, because otherwise zoneRow already has it in the title. With an
// area, a minimum of 0 and minutes "30", the line is city, fee and time.
QString zoneDetail(const DeliveryZone& zone) {
    QStringList parts;
    if (zone.area)
        parts.append(zone.city);
    parts.append(u"رسوم "_s + Fmt::money(zone.fee));
    if (zone.minOrder > 0)
        parts.append(u"حد أدنى "_s + Fmt::money(zone.minOrder));
    if (zone.minutes)
        parts.append(*zone.minutes + u" دقيقة"_s);
    return parts.join(u" · "_s);
}

// Builds the row without its key, which showZones fills in. A zone with no area is titled as the
// whole city.
OfficeRow zoneRow(const DeliveryZone& zone, bool canEdit) {
    OfficeRow row{.title = zone.area ? *zone.area : u"كل "_s + zone.city,
                  .lines = {zoneDetail(zone)},
                  .tappable = canEdit};
    // Without an id the zone cannot be changed; without the edit right the list only shows.
    const bool changes = canEdit && zone.id;
    if (canEdit)
        row.buttons.append({.id = QString::fromLatin1(kDelete),
                            .icon = u"delete_outline"_s,
                            .color = errorColor(),
                            .name = u"حذف"_s,
                            .disabled = !changes});
    row.buttons.append({.id = QString::fromLatin1(kSwitch),
                        .name = u"تفعيل"_s,
                        .switchedOn = zone.active,
                        .disabled = !changes});
    return row;
}

namespace {

// Sets exactly one of the two number modes: numeric for whole numbers such as the minutes, amount
// for the fee and the minimum.
FormField* numberField(const QString& key, const QString& label, bool whole, QWidget* parent) {
    FieldOptions options;
    options.key = key;
    options.label = label;
    options.numeric = whole;
    options.amount = !whole;
    return new FormField(std::move(options), parent);
}

} // namespace

// Builds the widgets first and calls setGovernorate last, because that call needs chips_, its
// layout and count_. router_ may be null, which save checks.
ZoneForm::ZoneForm(const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"منطقة جديدة"_s, page, Leading::Back, parent), router_(page.router) {
    setObjectName(u"zoneForm"_s);
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    column->addWidget(textLabel(u"المحافظة"_s, u"governorateLabel"_s, body));
    governorates_ = new QComboBox(body);
    governorates_->setObjectName(u"governorate"_s);
    governorates_->addItems(EgyptLocations::governorates());
    column->addWidget(governorates_);
    count_ = textLabel({}, u"chosenCities"_s, body);
    column->addWidget(count_);
    chips_ = new QWidget(body);
    chips_->setObjectName(u"cityChips"_s);
    new FlowLayout(chips_, 8);
    column->addWidget(chips_);
    fee_ = numberField(u"fee"_s, u"رسوم التوصيل أو السحب (ج)"_s, false, body);
    minOrder_ = numberField(u"min_order"_s, u"الحد الأدنى للطلب (اختياري)"_s, false, body);
    minutes_ = numberField(u"minutes"_s, u"يصل خلال كم دقيقة (اختياري)"_s, true, body);
    for (FormField* field : {fee_, minOrder_, minutes_})
        column->addWidget(field);
    QPushButton* save = primaryButton(u"حفظ"_s, u"saveZoneButton"_s, body);
    connect(save, &QPushButton::clicked, this, &ZoneForm::save);
    column->addWidget(save);
    column->addStretch(1);
    setBody(body);

    // Every choice, the one already shown too, starts the cities afresh.
    connect(governorates_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            setGovernorate(governorates_->itemText(index));
    });
    // activated fires on the user's choice, not when items are added, so the first governorate is
    // set by hand. With no governorates the form starts on an empty name.
    const QStringList all = EgyptLocations::governorates();
    setGovernorate(all.isEmpty() ? QString() : all.first());
}

// Empties the choice, drops the old chips and makes one per city. Without clearing chosen_, cities
// of the former governorate would be saved under the new one, with no chip left to remove them.
void ZoneForm::setGovernorate(const QString& governorate) {
    governorate_ = governorate;
    chosen_.clear();
    // Deleted at once rather than with deleteLater, so that findChildren in showCities meets the
    // new chips alone. That works because the call comes from the constructor or the combo box,
    // not from a chip's own click.
    qDeleteAll(chips_->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly));
    for (const QString& city : EgyptLocations::cities(governorate)) {
        QPushButton* button = chip(city, u"check"_s, ChipIcon::WhenSelected, u"cityChip"_s, chips_);
        button->setCheckable(true);
        connect(button, &QPushButton::clicked, this, [this, city] { toggle(city); });
        chips_->layout()->addWidget(button);
        // At once, not only on the layout's next pass: the chips replace the ones just gone.
        if (chips_->isVisible())
            button->show();
    }
    showCities();
}

void ZoneForm::toggle(const QString& city) {
    // removeOne answers false when the city was not chosen yet, and then the press adds it.
    // Pressing A, B, A and A again leaves B, A.
    if (!chosen_.removeOne(city))
        chosen_.append(city);
    showCities();
}

void ZoneForm::showCities() {
    count_->setText(chosen_.isEmpty()
                        ? u"كل المحافظة، أو اختر مدنًا معينة:"_s
                        : u"المدن المختارة ("_s + QString::number(chosen_.size()) + u")"_s);
    // Chips are matched by their text, so it must stay the city's exact name. setChecked does not
    // emit clicked, so toggle is not entered again from here.
    for (QPushButton* button : chips_->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        button->setChecked(chosen_.contains(button->text()));
}

// A refusal leaves the page open with the texts as typed. Success pops a NewZone, the exact type
// that add looks for; a value of another type would pass for leaving without saving.
void ZoneForm::save() {
    const ZoneReading read = typedNumbers({fee_->text(), minOrder_->text(), minutes_->text()});
    if (!read.numbers) {
        showInfo(this, read.refusal);
        return;
    }
    const ZoneNumbers& numbers = *read.numbers;
    if (router_)
        router_->pop(
            NewZone{governorate_, chosen_, numbers.fee, numbers.minOrder, numbers.minutes});
}

} // namespace zones_screen

// zones_ is set in the initializer list because zonesPath() reads it in the body. The provider
// watched here must be the one run invalidates, so both take their path from zonesPath().
ZonesScreen::ZonesScreen(kit::ProviderContainer& container, qint64 facilityId, bool canEdit,
                         const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"المناطق"_s, page, Leading::Back, parent), container_(container),
      zones_(container.read(zonesRepositoryProvider(facilityId))), canEdit_(canEdit),
      router_(page.router) {
    setObjectName(u"zonesScreen"_s);
    auto* view = AsyncView<Json>::watching(
        container, getProvider(zonesPath()),
        [this](const Json& answer) { return buildList(answer); }, this);
    // A reload repaints the rows that changed in the list shown, where it is scrolled to.
    view->setUpdater([this](QWidget* shown, const Json& answer) {
        // The widget shown may be the empty hint or another list; new records go only into the
        // list that list_ points to.
        if (!list_ || shown != list_.data())
            return false;
        QList<Keyed<DeliveryZone>> records = keyedZones(deliveryZonesOf(answer));
        // The painted list has no hint for an empty answer; buildList makes that one.
        if (records.isEmpty())
            return false;
        showZones(std::move(records));
        return true;
    });
    setBody(view);
    if (canEdit_) {
        const QPointer<ZonesScreen> self(this);
        setFloatingButton(u"منطقة"_s, u"add_location_alt"_s, u"addZoneButton"_s,
                          [self] { return add(self); });
    }
}

// Returns one of two widgets under the same object name: a column with a hint when there are no
// zones, otherwise the painted list. The hint does not touch list_, which is why the updater
// compares widgets before using it.
QWidget* ZonesScreen::buildList(const Json& answer) {
    QList<Keyed<DeliveryZone>> records = keyedZones(deliveryZonesOf(answer));
    if (records.isEmpty()) {
        auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes);
        list->setObjectName(u"zonesList"_s);
        QVBoxLayout* column = list->column();
        column->setContentsMargins(16, 16, 16, kFloatingRoom);
        column->addSpacing(24);
        column->addWidget(emptyHint(
            {u"لم تحدد مناطق بعد، فالطلبات تأتي برسوم التوصيل العامة. بمجرد إضافة منطقة، لن يتمكن من هو خارج مناطقك من طلب التوصيل."_s,
             u"zonesEmpty"_s},
            list));
        column->addStretch(1);
        return list;
    }
    // Painted: a facility may deliver to hundreds of zones.
    auto* rows = new OfficeRowList(u"zonesList"_s, 700);
    rows->setBottomRoom(kFloatingRoom);
    // Set before showZones, which writes through list_. As a QPointer it turns null once the list
    // is destroyed.
    list_ = rows;
    if (canEdit_)
        bindZoneActions(rows);
    showZones(std::move(records));
    return rows;
}

QList<Keyed<DeliveryZone>> ZonesScreen::keyedZones(QList<DeliveryZone> zones) {
    QList<Keyed<DeliveryZone>> records;
    records.reserve(zones.size());
    qint64 standIn = 0;
    for (DeliveryZone& zone : zones) {
        const qint64 key = zone.id ? *zone.id : --standIn;
        records.append({key, std::move(zone)});
    }
    return records;
}

// Copies the records into shown_ before they move into the list, so that zoneOf searches what is
// painted. The first build and later updates both come through here, which keeps the two in step.
void ZonesScreen::showZones(QList<Keyed<DeliveryZone>> records) {
    shown_ = records;
    const bool canEdit = canEdit_;
    list_->setRecords(std::move(records),
                      {[canEdit](const DeliveryZone& zone, qint64 key) {
                           OfficeRow row = zones_screen::zoneRow(zone, canEdit);
                           row.key = key;
                           return row;
                       },
                       [](const DeliveryZone& zone, qint64) { return oneLineOutline(zone); }},
                      canEdit_);
}

std::optional<DeliveryZone> ZonesScreen::zoneOf(qint64 key) const {
    // A zone without an id is painted under a negative key but never returned, so callers may
    // dereference id without testing it.
    for (const Keyed<DeliveryZone>& record : shown_)
        if (record.key == key && record.record.id)
            return record.record;
    return std::nullopt;
}

// Each button gets two functions of the row's key: one names the action, the other looks up the
// zone and makes the action, or an empty one when there is no zone to change. Names hold both kind
// and key, as in zone-active-7 and zone-delete-7, so the buttons of one zone do not share a name.
void ZonesScreen::bindZoneActions(OfficeRowList* rows) {
    const QPointer<ZonesScreen> self(this);
    // An action keeps the zone it was started on, whatever a reload brings meanwhile.
    kit::ScopeFinder scope = kit::scopeOf(kit::ActionScope::of<ZonesScreen>(this));
    rows->bindButton(
        QString::fromLatin1(zones_screen::kSwitch), scope,
        [](qint64 key) { return u"zone-active-"_s + QString::number(key); },
        [self](qint64 key) -> kit::ActionScope::Action {
            const std::optional<DeliveryZone> zone = self ? self->zoneOf(key) : std::nullopt;
            if (!zone)
                return {};
            // The wanted state is fixed here from the zone as listed: an active one gives on =
            // false. The request names a state, not a flip.
            return [self, id = *zone->id, on = !zone->active] {
                return run(self, [id, on](const ZonesRepository& market) {
                    return market.setZoneActive(id, on);
                });
            };
        });
    rows->bindButton(
        QString::fromLatin1(zones_screen::kDelete), scope,
        [](qint64 key) { return u"zone-delete-"_s + QString::number(key); },
        [self](qint64 key) -> kit::ActionScope::Action {
            const std::optional<DeliveryZone> zone = self ? self->zoneOf(key) : std::nullopt;
            if (!zone)
                return {};
            return [self, zone = *zone] { return remove(self, zone); };
        });
    // A tap on the row is not a button to bind, so it goes through start to run in the screen's
    // scope like the other two.
    connect(rows, &OfficeRowList::rowPressed, this, [self](qint64 key) {
        const std::optional<DeliveryZone> zone = self ? self->zoneOf(key) : std::nullopt;
        if (zone)
            self->start(u"zone-edit-"_s + QString::number(key),
                        [self, zone = *zone] { return edit(self, zone); });
    });
}

// Nothing waits for the detached task, so an action has to show its own failure, as run does.
void ZonesScreen::start(const QString& key, std::function<QCoro::Task<>()> action) {
    kit::detach(kit::ActionScope::of<ZonesScreen>(this)->run(key, std::move(action)));
}

// The local shared_ptr keeps the repository alive if the screen goes away during the request, and
// change, taken by value, lives as long as the coroutine.
QCoro::Task<> ZonesScreen::run(QPointer<ZonesScreen> self, Change change) {
    if (!self)
        co_return;
    const std::shared_ptr<ZonesRepository> market = self->zones_;
    std::exception_ptr failure;
    try {
        co_await change(*market);
    } catch (...) {
        // Kept for later, so that failure and success share the test for a living screen and the
        // reload.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        showError(self, failure);
    // Needed after a failure too, because a request that failed here may still have taken effect
    // on the server.
    self->container_.invalidate(getProvider(self->zonesPath()));
}

QCoro::Task<> ZonesScreen::add(QPointer<ZonesScreen> self) {
    kit::Router* router = self ? self->router_.data() : nullptr;
    if (!router)
        co_return;
    const std::any answer = co_await router->pushPage(
        [](const kit::PageContext& page) { return new zones_screen::ZoneForm(page); });
    // Leaving the form unsaved gives no NewZone, and this form of any_cast then answers null
    // instead of throwing. The pointer leads into answer, so the change below takes a copy.
    const NewZone* zone = std::any_cast<NewZone>(&answer);
    if (!self || !zone)
        co_return;
    Change change = [zone = *zone](const ZonesRepository& market) { return market.addZone(zone); };
    co_await run(self, std::move(change));
}

// Asks for the three numbers in a dialog that starts from the zone's present texts, then sends
// them as one update. zone is taken by value because a reload may replace the records while the
// dialog is open.
QCoro::Task<> ZonesScreen::edit(QPointer<ZonesScreen> self, DeliveryZone zone) {
    AskFieldsOptions options;
    // The keys fee, min_order and minutes tie together the number fields, initial texts, labels
    // and values read back, so a change to one must be made in all of these.
    options.numbers = {u"fee"_s, u"min_order"_s, u"minutes"_s};
    options.initial = {{u"fee"_s, zone.feeText},
                       {u"min_order"_s, zone.minOrderText},
                       {u"minutes"_s, zone.minutes.value_or(QString())}};
    // The edit refuses what the zone form refuses, inside the dialog.
    options.submit = [](OrderedTexts values) -> QCoro::Task<> {
        const zones_screen::ZoneReading read = zones_screen::typedNumbers(
            {values.value(u"fee"_s), values.value(u"min_order"_s), values.value(u"minutes"_s)});
        if (!read.numbers)
            throw ApiException(read.refusal);
        co_return;
    };
    OrderedTexts fields;
    fields.set(u"fee"_s, u"الرسوم"_s);
    fields.set(u"min_order"_s, u"الحد الأدنى للطلب"_s);
    fields.set(u"minutes"_s, u"الوقت بالدقائق"_s);
    const std::optional<OrderedTexts> typed = co_await askFields(
        self, std::move(fields), zone.area ? *zone.area : zone.city, std::move(options));
    if (!typed || !self || !zone.id)
        co_return;
    // The dialog hands back texts, so they are read once more with the function that submit used.
    const std::optional<ZoneNumbers> numbers =
        zones_screen::typedNumbers(
            {typed->value(u"fee"_s), typed->value(u"min_order"_s), typed->value(u"minutes"_s)})
            .numbers;
    if (!numbers)
        co_return;
    Change change = [id = *zone.id, numbers = *numbers](const ZonesRepository& market) {
        return market.updateZone(id, numbers);
    };
    co_await run(self, std::move(change));
}

// Names the zone in the question just as its row does. Without a confirmation, a living screen and
// an id, nothing is sent.
QCoro::Task<> ZonesScreen::remove(QPointer<ZonesScreen> self, DeliveryZone zone) {
    const QString name = zone.area ? *zone.area : u"كل "_s + zone.city;
    const bool confirmed = co_await confirmDialog(self, u"ستُحذف منطقة "_s + name + u"."_s,
                                                  u"احذف"_s, u"حذف المنطقة؟"_s, true);
    if (!confirmed || !self || !zone.id)
        co_return;
    Change change = [id = *zone.id](const ZonesRepository& market) {
        return market.deleteZone(id);
    };
    co_await run(self, std::move(change));
}

} // namespace zuvo
