#pragma once

#include "core/src/models/order.h"
#include "core/src/models/order_group.h"
#include "core/src/models/provider_dashboard.h"
#include "core/src/models/provider_profile.h"
#include "core/src/providers.h"
#include "core/src/repositories/provider_order_repository.h"
#include "core/src/repositories/provider_repository.h"
#include "core/src/repositories/registration_repository.h"
#include "kit/state/provider_container.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>

#include <memory>

namespace zuvo {

// One repository per facility id, kept for the whole run.
extern const kit::ProviderFamily<std::shared_ptr<ProviderOrderRepository>, qint64>
    providerOrderRepositoryProvider;
extern const kit::ProviderFamily<std::shared_ptr<ProviderRepository>, qint64>
    providerRepositoryProvider;
extern const kit::Provider<std::shared_ptr<RegistrationRepository>> registrationRepositoryProvider;

// The orders of one tab of one facility.
struct OrdersKey {
    OrderGroup group;
    std::shared_ptr<ProviderOrderRepository> repo;

    bool operator==(const OrdersKey&) const = default;
};

// One order of one facility.
struct OrderKey {
    qint64 id = 0;
    std::shared_ptr<ProviderOrderRepository> repo;

    bool operator==(const OrderKey&) const = default;
};

// The first page of a tab, in the server's order; fresh orders past their reply deadline are
// left out.
extern const kit::AsyncProviderFamily<QList<Order>, OrdersKey> providerOrdersProvider;
extern const kit::AsyncProviderFamily<Order, OrderKey> providerOrderProvider;
extern const kit::AsyncProviderFamily<ProviderDashboard, std::shared_ptr<ProviderRepository>>
    providerDashboardProvider;
extern const kit::AsyncProviderFamily<ProviderProfile, std::shared_ptr<ProviderRepository>>
    providerProfileProvider;

// Reloads every order list, order and dashboard that is watched and drops the rest; the
// profile stays.
void refreshProviderOrders(kit::ProviderContainer& container);

// The orders without a reply deadline or with one strictly later than now.
QList<Order> withinReplyDeadline(QList<Order> orders, const QDateTime& now);

} // namespace zuvo
