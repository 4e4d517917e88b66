/*
 * Loads order lists, single orders, the dashboard and the profile through providers keyed by the
 * repository they ask. After a change, refreshProviderOrders invalidates the first three together
 * and leaves the profile as it is.
 */
#include "ui/src/provider_orders/order_data.h"

namespace zuvo {

namespace {

// The key by value: the family's own copy may go while the list loads.
QCoro::Task<QList<Order>> loadOrders(OrdersKey key) {
    Paged<Order> page = co_await key.repo->list(key.group.statuses());
    // The filter runs once per load, so an order whose deadline passes later stays listed until
    // the next one.
    if (key.group == OrderGroup::fresh)
        co_return withinReplyDeadline(std::move(page.items), QDateTime::currentDateTime());
    co_return std::move(page.items);
}

} // namespace

const kit::AsyncProviderFamily<QList<Order>, OrdersKey> providerOrdersProvider{
    [](kit::Ref&, const OrdersKey& key) { return loadOrders(key); }};

const kit::AsyncProviderFamily<Order, OrderKey> providerOrderProvider{
    [](kit::Ref&, const OrderKey& key) { return key.repo->show(key.id); }};

const kit::AsyncProviderFamily<ProviderDashboard, std::shared_ptr<ProviderRepository>>
    providerDashboardProvider{[](kit::Ref&, const std::shared_ptr<ProviderRepository>& repo) {
        return repo->dashboard();
    }};

const kit::AsyncProviderFamily<ProviderProfile, std::shared_ptr<ProviderRepository>>
    providerProfileProvider{
        [](kit::Ref&, const std::shared_ptr<ProviderRepository>& repo) { return repo->profile(); }};

void refreshProviderOrders(kit::ProviderContainer& container) {
    container.invalidate(providerOrdersProvider);
    container.invalidate(providerOrderProvider);
    container.invalidate(providerDashboardProvider);
}

QList<Order> withinReplyDeadline(QList<Order> orders, const QDateTime& now) {
    // The deadline itself counts as passed: a respondBy of 10:00 is kept at 09:59 and removed at
    // 10:00. Orders without one stay.
    orders.removeIf([&](const Order& o) { return o.respondBy && *o.respondBy <= now; });
    return orders;
}

} // namespace zuvo
