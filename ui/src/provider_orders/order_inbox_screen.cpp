#include "ui/src/provider_orders/order_inbox_screen.h"

#include "core/src/fmt/fmt.h"
#include "core/src/providers_orders.h"
#include "kit/router/router.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/provider_orders/order_tile.h"

#include <QtWidgets/QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace {

QCoro::Task<> refreshAll(QPointer<kit::ProviderContainer> container) {
    if (container && !container->isDisposed())
        refreshProviderOrders(*container);
    co_return;
}

} // namespace

namespace orders_screen {

OrdersList::OrdersList(kit::ProviderContainer& container, const OrdersContext& context,
                       OrderGroup group, kit::Router* router, QWidget* parent)
    : QWidget(parent), group_(group) {
    setObjectName(u"ordersList"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    QPointer<kit::Router> pusher(router);
    // The list is made inside the view, which holds it from then on.
    auto home = std::make_shared<QPointer<QWidget>>();
    auto* view = view_ = AsyncView<QList<Order>>::watching(
        container, providerOrdersProvider(OrdersKey{group, context.orders}),
        [group, pusher, home](const QList<Order>& orders) -> QWidget* {
            if (orders.isEmpty())
                return new EmptyState(u"inbox"_s, emptyText(group), *home);
            return new OrderTileList(orders, pusher, *home);
        },
        this);
    *home = view;
    // A reload changes only the rows of the orders that changed, and keeps the scroll position
    // and the selection.
    view->setUpdater([](QWidget* shown, const QList<Order>& orders) {
        auto* tiles = qobject_cast<OrderTileList*>(shown);
        if (!tiles || orders.isEmpty())
            return false;
        tiles->setOrders(orders);
        return true;
    });
    layout->addWidget(view);
}

OrdersList::~OrdersList() {
    // The provider may let go of its orders last, on this thread, once the view stops watching:
    // a long list is kept a little longer and freed on the pool instead.
    if (const QList<Order>* orders = view_->value().value())
        releaseLater(*orders);
}

QString OrdersList::emptyText(OrderGroup group) {
    switch (group.value()) {
    case OrderGroup::fresh:
        return u"لا توجد طلبات جديدة. سنُعلمك بصوت فور وصول طلب."_s;
    case OrderGroup::waiting:
        return u"لا توجد عروض بانتظار ردّ المرضى."_s;
    case OrderGroup::active:
        return u"لا توجد طلبات جارية."_s;
    case OrderGroup::past:
        return u"لا توجد طلبات سابقة بعد."_s;
    }
    return {};
}

} // namespace orders_screen

ProviderOrdersScreen::ProviderOrdersScreen(kit::ProviderContainer& container, OrdersContext context,
                                           const kit::PageContext& page, QWidget* parent)
    : TabbedScreen(u"الطلبات"_s, page, Leading::None, u"ordersTabs"_s, parent),
      container_(&container), context_(std::move(context)), router_(page.router) {
    setObjectName(u"providerOrdersScreen"_s);
    addRefresh([c = container_] { return refreshAll(c); });

    QList<Tab> tabs;
    for (const OrderGroup group : OrderGroup::all())
        tabs.append({group.label(), {}, [this, group]() -> QWidget* {
                         if (!container_ || container_->isDisposed())
                             return nullptr;
                         return new orders_screen::OrdersList(*container_, context_, group,
                                                              router_);
                     }});
    setTabs(std::move(tabs));

    // The page counts the new orders itself, so the count shows whichever tab is open.
    fresh_ = container.listen(
        providerOrdersProvider(OrdersKey{OrderGroup::fresh, context_.orders}), this,
        [this](const kit::AsyncValue<QList<Order>>& value) { countFresh(value); }, true);
}

QString ProviderOrdersScreen::freshLabel(qsizetype count) {
    const QString label = OrderGroup(OrderGroup::fresh).label();
    if (count <= 0)
        return label;
    return label + u" ("_s + Fmt::n(double(count)) + u')';
}

orders_screen::OrdersList* ProviderOrdersScreen::list(OrderGroup group) const {
    return qobject_cast<orders_screen::OrdersList*>(tabPage(int(group.value())));
}

void ProviderOrdersScreen::countFresh(const kit::AsyncValue<QList<Order>>& value) {
    // The count is that of the list the tab shows: none while it first loads or has failed.
    const bool shown =
        value.hasValue() && !value.hasError() && (!value.isLoading() || value.isRefreshing());
    setTabTitle(int(OrderGroup::fresh), freshLabel(shown ? value.value()->size() : 0));
}

} // namespace zuvo
