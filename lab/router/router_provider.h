#pragma once

#include "kit/router/route_table.h"
#include "kit/router/router.h"
#include "kit/state/provider.h"

#include <memory>

namespace kit {
class ProviderContainer;
}

namespace zuvo::lab {

class Redirect;

// The application's one router, made at its first read and kept for the run: the route table
// below, the redirect of redirectProvider on the laboratory's session, and a refresh that runs
// the redirect again for the location on screen after every new session state. It starts on
// "/".
extern const kit::Provider<std::shared_ptr<kit::Router>> routerProvider;
// The router's redirect with the link it remembers, kept as long as the router.
extern const kit::Provider<std::shared_ptr<Redirect>> redirectProvider;

// The routes of the application, in their order, and the shell of the five tabs "/", "/orders",
// "/desk", "/chat" and "/settings".
kit::RouteTable labRouteTable(kit::ProviderContainer& container);

} // namespace zuvo::lab
