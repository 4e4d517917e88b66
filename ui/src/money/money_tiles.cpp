/*
 * Makes the money entries of the settings tab and runs the tile that stores the facility's
 * position. The tile listens to the profile and swaps its card when the stored state changes. A
 * tap runs store in the page's ActionScope under the tile's key, and the scope's finished signal
 * ends the busy state. After a successful update the profile is invalidated, and the new colour
 * arrives through the same subscription.
 */
#include "ui/src/money/money_tiles.h"

#include "core/src/platform_providers.h"
#include "core/src/providers_money.h"
#include "core/src/theme/colors.h"
#include "kit/async/action_scope.h"
#include "kit/async/detach.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/common/tile_card.h"
#include "ui/src/location/ask_my_position.h"
#include "ui/src/money/money_screens.h"
#include "ui/src/money/payment_accounts_screen.h"
#include "ui/src/money/payments_inbox_screen.h"
#include "ui/src/money/price_list_screen.h"

#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace money_tiles {

namespace {

// The part of the profile that a tap updates: a point at 30, 31 gives lat 30 and lng 31, and no
// other field is sent.
Json positionBody(const kit::GeoPoint& here) {
    Json body = Json::object();
    body["lat"] = here.lat;
    body["lng"] = here.lng;
    return body;
}

} // namespace

LocationTile::LocationTile(kit::ProviderContainer& container, qint64 facilityId, QWidget* parent)
    : QWidget(parent), container_(container), facilityId_(facilityId) {
    setObjectName(u"locationTile"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Builds the first card before the subscription exists, so card_ is set by the time a profile
    // value or a show event needs it.
    showStored(false);
    profile_ = container.listen(
        money_screens::profileProvider(facilityId), this,
        [this](const kit::AsyncValue<Json>& value) {
            // While loading, or failed with nothing known yet, the position counts as missing.
            const Json* profile = value.value();
            showStored(profile && hasPosition(*profile));
        },
        true);
}

void LocationTile::showStored(bool stored) {
    // The first call gets past this because there is no card yet. After that, false followed by
    // false keeps the card, while false followed by true builds a new one.
    if (card_ && stored == stored_)
        return;
    stored_ = stored;
    const TileFace face{.icon = u"my_location"_s,
                        .iconColor = stored ? Colors::success : Colors::warning,
                        .title = u"موقع المكان على الخريطة"_s,
                        .subtitle = stored ? u"مسجَّل. اضغط وأنت في المكان إن أردت تحديثه"_s
                                           : u"اضغط وأنت في المكان لتظهر في «الأقرب إليّ»"_s,
                        .chevron = false};
    auto* next = new TileCard(
        face, [this] { tap(); }, this);
    next->setObjectName(u"locationCard"_s);
    // The profile can reload while a request runs, so the new card takes over the busy state of
    // the one it replaces.
    next->setEnabled(!busy_);
    if (card_) {
        delete layout()->replaceWidget(card_, next); // the old item is ours to delete
        delete card_;
    } else {
        layout()->addWidget(next);
    }
    card_ = next;
    card_->show();
}

// Facility 7 gives "location:7". The same text has to be used to run the action, to ask whether it
// runs and to recognise its end.
QString LocationTile::key() const {
    return u"location:"_s + QString::number(facilityId_);
}

// The scope is found through the ScreenPage around the tile, which may not be in place yet during
// construction, so the lookup waits until the tile is shown.
void LocationTile::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    followScope();
}

// A tile built again while its request runs shows it busy as well.
void LocationTile::followScope() {
    kit::ActionScope* scope = kit::ActionScope::of<ScreenPage>(this);
    if (!scope)
        return;
    busy_ = scope->running(key());
    card_->setEnabled(!busy_);
    // A tile can be shown many times. The busy state above is read anew on each show, but a second
    // connection to the same scope would handle every end twice.
    if (followed_ == scope)
        return;
    followed_ = scope;
    connect(scope, &kit::ActionScope::finished, this, [this](const QString& finished) {
        // The scope reports the end of other actions on the page too.
        if (finished != key())
            return;
        busy_ = false;
        card_->setEnabled(true);
    });
}

void LocationTile::tap() {
    kit::ActionScope* scope = kit::ActionScope::of<ScreenPage>(this);
    if (!scope || scope->running(key()))
        return;
    // The request can outlast both the tile and the container, so the action holds guarded
    // pointers and a copy of the id instead of this.
    const QPointer<LocationTile> self(this);
    const QPointer<kit::ProviderContainer> container(&container_);
    const qint64 facilityId = facilityId_;
    kit::detach(scope->run(
        key(), [self, container, facilityId] { return store(self, container, facilityId); }));
    // Busy until the request ends; each tap while it runs sends nothing.
    if (self)
        followScope();
}

// Static, with its arguments by value, so that after a wait it reaches the tile only through self,
// which turns null when the tile is deleted.
QCoro::Task<> LocationTile::store(QPointer<LocationTile> self,
                                  QPointer<kit::ProviderContainer> container, qint64 facilityId) {
    if (!self || !container)
        co_return;
    const auto service = container->read(positionServiceProvider);
    // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
    QCoro::Task<std::optional<kit::GeoPoint>> asking = askMyPosition(self, service);
    const std::optional<kit::GeoPoint> here = co_await std::move(asking);
    // Without a position nothing is sent, and no message is shown from here. The container is
    // tested again because it can be gone after the wait.
    if (!here || !container || container->isDisposed())
        co_return;
    const auto money = container->read(facilityMoneyProvider(facilityId));
    try {
        QCoro::Task<Json> sending = money->updateProfile(positionBody(*here));
        co_await std::move(sending);
    } catch (...) {
        // A failed update leaves the profile alone, so the card keeps its colour; the error is
        // shown only if the tile still exists.
        if (self)
            showError(self, std::current_exception());
        co_return;
    }
    // Done even when the tile is gone, so that a tile built later does not show the old state.
    if (container && !container->isDisposed())
        container->invalidate(money_screens::profileProvider(facilityId));
    if (self)
        showInfo(self, u"سُجِّل الموقع."_s);
}

} // namespace money_tiles

// The page and tile builders run later and keep a plain pointer to the container, which therefore
// has to outlive the entries. The right to refund is worked out now from member and copied into
// the inbox's builder.
QList<TileEntry> moneyEntries(kit::ProviderContainer& container, qint64 facilityId,
                              const Membership& member) {
    kit::ProviderContainer* c = &container;
    const auto managers = byRole(access::ownerOrManager);
    return {
        {.name = u"paymentsTile"_s,
         .face =
             {u"price_check"_s, {}, u"المدفوعات الواردة"_s, u"راجع تحويلات المرضى وأكّد استلامها"_s},
         .shows = byRole(access::seesIncomingPayments),
         .page = [c, facilityId, refund = access::ownerOrManager(member)](
                     const kit::PageContext& page) -> QWidget* {
             return new PaymentsInboxScreen(*c, facilityId, refund, page);
         }},
        {.name = u"accountsTile"_s,
         .face =
             {u"account_balance"_s, {}, u"طرق الدفع والعربون"_s, u"إنستاباي، محفظة، إيداع، نقدًا"_s},
         .shows = managers,
         .page = [c, facilityId](const kit::PageContext& page) -> QWidget* {
             return new PaymentAccountsScreen(*c, facilityId, page);
         }},
        {.name = u"priceListTile"_s,
         .face = {u"sell"_s, {}, u"قائمة الأسعار"_s, u"أسعار الكشف والخدمات والعلاج"_s},
         .shows = managers,
         .page = [c, facilityId](const kit::PageContext& page) -> QWidget* {
             return new PriceListScreen(*c, facilityId, page);
         }},
        {.name = u"locationTile"_s,
         .shows = managers,
         .custom = [c, facilityId](QWidget* parent) -> QWidget* {
             return new money_tiles::LocationTile(*c, facilityId, parent);
         }},
    };
}

} // namespace zuvo
