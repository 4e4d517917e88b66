/*
 * Shows one facility's priced services as a scrolling list of cards and lets the user add, edit,
 * switch on or off and delete them. The list comes from servicesProvider for the facility, and the
 * three ways of changing it go through the facility's money repository with a callback that
 * invalidates that provider, so the cards are built again from freshly loaded data instead of
 * being patched in place. A dialog supplies raw texts, and serviceBody turns them into fields to
 * save or a refusal. Editing and deleting are static coroutines holding a QPointer to the screen,
 * because the screen can go away while a dialog or request is pending.
 */
#include "ui/src/money/price_list_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/fmt/typed_number.h"
#include "core/src/providers_money.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "kit/widgets/action_binding.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/row_card.h"
#include "ui/src/common/switch.h"
#include "ui/src/common/tap_card.h"
#include "ui/src/money/money_screens.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace price_list {

namespace {

constexpr int kMargin = 16;

// The separator is written whether or not a kind was sent; without one, the part before it is
// empty.
QString subtitleOf(const PricedService& s) {
    // A price that does not read shows as none rather than as 0.
    const QString price = s.price ? Fmt::money(*s.price) : u"—"_s;
    return (s.kindSent ? serviceKindLabel(s.kindText) : QString()) + u" · "_s + price;
}

} // namespace

// The kind passes through unchecked, so a wire text the app does not know survives an edit. The
// name is trimmed before it is measured: " a " counts as one character and is refused. A price of
// 0 passes. A bad name and a bad price share one message, and an empty message goes with accepted
// fields.
ServiceBody serviceBody(const ServiceInput& input) {
    const QString name = input.name.trimmed();
    const std::optional<double> price = decimalNumber(input.price);
    if (name.size() < 2 || !price || *price < 0)
        return {std::nullopt, u"اكتب اسم وسعر صحيح."_s};
    return {ServiceFields{input.kind, name, *price}, {}};
}

// Without a service the dialog is for a new one: it starts on "procedure" with empty texts. With
// one, the three inputs are filled from it.
ServiceDialog::ServiceDialog(const std::optional<PricedService>& service, QWidget* parent)
    : FormDialog({.title = service ? u"تعديل الخدمة"_s : u"خدمة جديدة"_s,
                  .filledSave = true,
                  .width = 420},
                 parent) {
    setObjectName(u"serviceDialog"_s);
    QWidget* content = form();
    // The this-> is required: the new local is already in scope in its own initializer and hides
    // the method of the same name.
    QVBoxLayout* rows = this->rows();
    const QString kind = service ? service->kindText : u"procedure"_s;
    kind_ = addChoice(rows, content, u"النوع"_s, u"kind"_s);
    // A kind without a label gets an entry of its own, with the wire text as both label and data.
    // It has to be added before findData runs below, or the lookup would find nothing and saving
    // could not give the same kind back.
    if (serviceKindLabel(kind).isEmpty())
        kind_->addItem(ltr(kind), kind);
    for (const ServiceKind k : kServiceKinds)
        kind_->addItem(serviceKindLabel(serviceKindWire(k)), serviceKindWire(k));
    kind_->setCurrentIndex(kind_->findData(kind));

    name_ = addField(rows, content, {.key = u"name"_s, .label = u"الاسم"_s});
    price_ = addField(
        rows, content,
        {.key = u"price"_s, .label = u"السعر (ج.م)"_s, .leftToRight = true, .amount = true});
    if (service) {
        name_->setText(service->name);
        // Filled from priceText, not from the optional number, so a price that could not be read
        // needs no special case here.
        price_->setText(service->priceText);
    }
    name_->setFocus();
}

// Raw texts, neither trimmed nor parsed; serviceBody does both.
ServiceInput ServiceDialog::value() const {
    return {kind_->currentData().toString(), name_->text(), price_->text()};
}

} // namespace price_list

using money_screens::servicesProvider;
using price_list::ServiceDialog;

namespace {

// Makes the callback that runs once a change is done. By then the container may be destroyed or
// disposed, so it is held weakly and both cases are tested; in either one the callback does
// nothing.
std::function<void()> reloadServices(QPointer<kit::ProviderContainer> container,
                                     qint64 facilityId) {
    return [container, facilityId] {
        if (container && !container->isDisposed())
            container->invalidate(servicesProvider(facilityId));
    };
}

} // namespace

PriceListScreen::PriceListScreen(kit::ProviderContainer& container, qint64 facilityId,
                                 const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"قائمة الأسعار"_s, page, Leading::Back, parent), container_(container),
      facilityId_(facilityId), scope_(kit::ActionScope::ofOwner(this)) {
    setObjectName(u"priceListScreen"_s);
    setBody(AsyncView<QList<PricedService>>::watching(
        container, servicesProvider(facilityId),
        [this](const QList<PricedService>& services) { return buildList(services); }, this));
    // The button's callback keeps a weak pointer, and edit() tests it before touching the screen.
    const QPointer<PriceListScreen> self(this);
    setFloatingButton(u"خدمة"_s, u"add"_s, u"addServiceButton"_s,
                      [self] { return edit(self, std::nullopt); });
}

// Builds the whole column anew for the services it is given: the note first, then the cards or the
// empty text. No card state is carried over from an earlier list, so whatever a card shows must
// come from the service record or from scope_.
QWidget* PriceListScreen::buildList(const QList<PricedService>& services) {
    auto* list = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    list->setObjectName(u"servicesList"_s);
    QVBoxLayout* column = list->column();
    // The bottom margin differs from the other three to leave room for the floating button set in
    // the constructor.
    column->setContentsMargins(price_list::kMargin, price_list::kMargin, price_list::kMargin,
                               kFloatingRoom);
    column->setSpacing(8);
    QFrame* note = card(u"priceNote"_s, list);
    auto* noteRow = new QHBoxLayout(note);
    noteRow->setContentsMargins(16, 12, 16, 12);
    noteRow->setSpacing(12);
    noteRow->addWidget(iconLabel(u"info_outline"_s, mutedColor(note), 22, note), 0, Qt::AlignTop);
    noteRow->addWidget(
        textLabel(
            u"يُحدَّد سعر كشف كل طبيب من «الأطباء»، وسعر الدواء والتحليل من قوائمهم. هنا باقي الخدمات."_s,
            u"priceNoteText"_s, note),
        1);
    column->addWidget(note);
    cardColumn<PricedService>(
        column, services, {u"لا توجد خدمات بعد."_s, u"servicesEmpty"_s},
        [this, list](const PricedService& service) { return serviceCard(service, list); });
    // Takes up the spare height, so a short list stays at the top.
    column->addStretch(1);
    return list;
}

// One card with three controls: the switch changes the active state, the bin deletes, and a tap on
// the card opens the edit dialog. Switch and bin are disabled for a service without an id, since
// both calls need one.
QWidget* PriceListScreen::serviceCard(const PricedService& service, QWidget* parent) {
    auto* box = new TapCard(TapCard::Look::Raised, parent);
    box->setObjectName(u"serviceCard"_s);
    // The switch, the bin and change() name the same key in scope_, so toggling and deleting
    // service 7 are both the action "service:7", separate from the other services. The -1 stands
    // in for a missing id, and then neither control is bound to the key.
    const QString key = u"service:"_s + QString::number(service.id.value_or(-1));

    auto* active = new Switch({}, u"serviceSwitch"_s, box);
    // Set before switchedTo is connected further down, so showing the stored state cannot send a
    // change.
    active->setChecked(service.active);
    active->setEnabled(service.id.has_value());
    if (service.id)
        kit::followAction(active, kit::scopeOf(scope_), key);
    active->setAccessibleName(service.name);
    const auto money = container_.read(facilityMoneyProvider(facilityId_));
    // The id is dereferenced when the switch is flipped, which relies on the switch being disabled
    // above for a service without one.
    connect(active, &Switch::switchedTo, this, [this, money, key, service](bool on) {
        change(key, [money, on, id = *service.id] { return money->setServiceActive(id, on); });
    });
    fillRowCard(box,
                {.title = rtl(service.name),
                 .lines = {price_list::subtitleOf(service)},
                 .buttons = {{.id = u"deleteServiceButton"_s,
                              .icon = u"delete_outline"_s,
                              .color = errorColor(),
                              .name = u"حذف"_s}}},
                {.title = u"serviceTitle"_s, .line = u"serviceSubtitle"_s}, active);
    // The id must be the one given to fillRowCard above, because the button found is used at once.
    auto* bin = qobject_cast<QToolButton*>(rowCardButton(box, u"deleteServiceButton"_s));
    bin->setEnabled(service.id.has_value());
    const QPointer<PriceListScreen> self(this);
    if (service.id)
        kit::bindAction(bin, kit::scopeOf(scope_), key,
                        [self, service] { return remove(self, service); });
    // A signal has nobody to await the returned task, so it is detached; the bin and the floating
    // button return theirs to the caller instead.
    connect(box, &TapCard::clicked, this, [self, service] { kit::detach(edit(self, service)); });
    return box;
}

// Runs one repository call under the key in scope_ and then reloads the list. The closure holds
// the screen weakly and owns the action and the callback, so it does not depend on this call's
// frame.
void PriceListScreen::change(const QString& key, std::function<QCoro::Task<Json>()> action) {
    const QPointer<QWidget> screen(this);
    std::function<void()> reload = reloadServices(&container_, facilityId_);
    kit::detach(scope_->run(key, [screen, action = std::move(action), reload = std::move(reload)] {
        return money_screens::changeThenReload(screen, action, reload);
    }));
}

// The parameters are taken by value because the coroutine goes on after its caller has returned.
// Without an id the removing function stays empty and is handed on that way.
QCoro::Task<> PriceListScreen::remove(QPointer<PriceListScreen> self, PricedService service) {
    if (!self)
        co_return;
    std::function<QCoro::Task<Json>()> removing;
    if (service.id)
        removing = [money = self->container_.read(facilityMoneyProvider(self->facilityId_)),
                    id = *service.id] { return money->deleteService(id); };
    QCoro::Task<> step = money_screens::removeOnceConfirmed(
        self.data(), service.name, u"حذف الخدمة؟"_s, std::move(removing),
        reloadServices(&self->container_, self->facilityId_));
    co_await std::move(step);
}

QCoro::Task<> PriceListScreen::edit(QPointer<PriceListScreen> self,
                                    std::optional<PricedService> service) {
    if (!self)
        co_return;
    auto* dialog = new ServiceDialog(service, self);
    const auto money = self->container_.read(facilityMoneyProvider(self->facilityId_));
    // Stays empty for a new service; otherwise it tells saveService which stored service the
    // fields belong to.
    const std::optional<qint64> id = service ? service->id : std::nullopt;
    // The first callback checks the dialog's current texts through serviceBody, and the second
    // sends the accepted fields. The repository and the id are captured by value, so sending needs
    // nothing from the screen.
    QCoro::Task<> step = money_screens::editThenSave<ServiceFields>(
        self.data(), dialog, [dialog] { return price_list::serviceBody(dialog->value()); },
        [money, id](ServiceFields fields) { return money->saveService(std::move(fields), id); },
        reloadServices(&self->container_, self->facilityId_));
    co_await std::move(step);
}

} // namespace zuvo
