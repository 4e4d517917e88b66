/*
 * Supplies the order repositories and the loads of order lists, single orders, dashboard and
 * profile. A list load asks the key's repository for the statuses of its group and passes both the
 * early part and the final page through shownOf(), so the two follow the same deadline rule. After
 * a change, refreshProviderOrders() invalidates what depends on orders.
 */
#include "core/src/providers_orders.h"

namespace zuvo {

const kit::ProviderFamily<std::shared_ptr<ProviderOrderRepository>, qint64>
    providerOrderRepositoryProvider{[](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<ProviderOrderRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::ProviderFamily<std::shared_ptr<ProviderRepository>, qint64> providerRepositoryProvider{
    [](kit::Ref& ref, const qint64& facilityId) {
        return std::make_shared<ProviderRepository>(ref.watch(apiClientProvider), facilityId);
    }};

const kit::Provider<std::shared_ptr<RegistrationRepository>> registrationRepositoryProvider{
    [](kit::Ref& ref) {
        return std::make_shared<RegistrationRepository>(ref.watch(apiClientProvider));
    }};

namespace {

// The orders of the group that a page shows.
QList<Order> shownOf(const OrderGroup& group, Paged<Order> page) {
    // Reply deadlines matter for the fresh group alone; other groups keep orders whose deadline
    // has passed.
    if (group == OrderGroup::fresh)
        return withinReplyDeadline(std::move(page.items), QDateTime::currentDateTime());
    return std::move(page.items);
}

// What a page's first orders give the value early; built outside the coroutine, as lambdas are.
std::function<void(Paged<Order>)> firstOf(std::function<void(QList<Order>)> early,
                                          OrderGroup group) {
    // An empty callback must stay empty: wrapped in the lambda it would look callable and throw
    // when called.
    if (!early)
        return {};
    return [early = std::move(early), group](Paged<Order> page) {
        early(shownOf(group, std::move(page)));
    };
}

// The key by value: the family's own copy may go while the list loads. A long page's first
// orders show while the rest arrives (kit::early).
QCoro::Task<QList<Order>> loadOrders(OrdersKey key, std::function<void(QList<Order>)> early) {
    QCoro::Task<Paged<Order>> loading =
        key.repo->list(key.group.statuses(), firstOf(std::move(early), key.group));
    co_return shownOf(key.group, co_await std::move(loading));
}

} // namespace

const kit::AsyncProviderFamily<QList<Order>, OrdersKey> providerOrdersProvider{
    [](kit::Ref& ref, const OrdersKey& key) {
        return loadOrders(key, kit::early<QList<Order>>(ref));
    }};

const kit::AsyncProviderFamily<Order, OrderKey> providerOrderProvider{
    [](kit::Ref&, const OrderKey& key) { return key.repo->show(key.id); }};

// Keyed by the repository pointer, which compares by identity, so the same facility's repository
// finds the same entry.
const kit::AsyncProviderFamily<ProviderDashboard, std::shared_ptr<ProviderRepository>>
    providerDashboardProvider{[](kit::Ref&, const std::shared_ptr<ProviderRepository>& repo) {
        return repo->dashboard();
    }};

const kit::AsyncProviderFamily<ProviderProfile, std::shared_ptr<ProviderRepository>>
    providerProfileProvider{
        [](kit::Ref&, const std::shared_ptr<ProviderRepository>& repo) { return repo->profile(); }};

void refreshProviderOrders(kit::ProviderContainer& container) {
    // Passing the families without a key covers all their entries, whatever the facility or tab.
    container.invalidate(providerOrdersProvider);
    container.invalidate(providerOrderProvider);
    container.invalidate(providerDashboardProvider);
}

QList<Order> withinReplyDeadline(QList<Order> orders, const QDateTime& now) {
    // With now at 12:00, an order due at 12:00 is removed, while one due at 12:01 or without a
    // deadline stays. The remaining orders keep their sequence.
    orders.removeIf([&](const Order& o) { return o.respondBy && *o.respondBy <= now; });
    return orders;
}

} // namespace zuvo
