#include "lab/data/orders_context.h"

#include "core/src/providers_orders.h"
#include "lab/session/session_provider.h"

namespace zuvo::lab {

// Rebuilt on every session change, but an equal id notifies nobody, so the facility-scoped
// providers keyed by it stay as they are.
const kit::Provider<qint64> labIdProvider{[](kit::Ref& ref) -> qint64 {
    const auto& membership = ref.watch(sessionProvider).membership;
    return membership ? membership->providerId : 0;
}};

const kit::Provider<OrdersContext> ordersContextProvider{[](kit::Ref& ref) {
    const qint64 id = ref.watch(labIdProvider);
    return OrdersContext{FacilityType::lab, ref.watch(providerOrderRepositoryProvider(id)),
                         ref.watch(providerRepositoryProvider(id))};
}};

} // namespace zuvo::lab
