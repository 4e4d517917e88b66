/*
 * Listens to sessionProvider from construction on and turns each notification into the Qt signal
 * changed(), which the router connects to.
 */
#include "lab/router/session_refresh.h"

#include "kit/state/provider_container.h"
#include "lab/session/session_provider.h"

namespace zuvo::lab {

SessionRefresh::SessionRefresh(kit::ProviderContainer& container, QObject* parent)
    : QObject(parent),
      subscription_(container.listen(sessionProvider, this, [this] { Q_EMIT changed(); })) {}

} // namespace zuvo::lab
