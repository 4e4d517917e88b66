/*
 * Builds the application's route table and wires the router to the session. The table's builders
 * create a page only when its route is opened, handing it the provider container. The router asks
 * the shared Redirect about a location, and the Redirect decides on the session read at that
 * moment. A new session state reaches the router through SessionRefresh, whose signal makes it run
 * the same redirect again for the location on screen, so signing in or out moves the user without
 * any page navigating.
 */
#include "lab/router/router_provider.h"

#include "kit/state/provider_container.h"
#include "lab/features/catalog/lab_catalog_screen.h"
#include "lab/features/desk/desk_screen.h"
#include "lab/features/qc/lab_qc_screen.h"
#include "lab/features/results/lab_results_screen.h"
#include "lab/features/shell/shell_screen.h"
#include "lab/router/pages/facility_pages.h"
#include "lab/router/pages/placeholder_page.h"
#include "lab/router/pages/session_pages.h"
#include "lab/router/redirect.h"
#include "lab/router/session_refresh.h"
#include "lab/session/session_provider.h"
#include "ui/src/auth/forgot_password_screen.h"

namespace zuvo::lab {

namespace {

using Leading = PlaceholderPage::Leading;

// A page whose ":id" must be a decimal integer; any other shows that nothing is there.
kit::PageBuilder withId(std::function<QWidget*(const kit::PageContext&, qint64)> build) {
    // The id is parsed when the page is built: "/orders/abc" still matches "/orders/:id" but shows
    // the placeholder, so the wrapped builders receive only ids that parsed.
    return [build = std::move(build)](const kit::PageContext& page) -> QWidget* {
        if (const auto id = decimalId(page.param(QStringLiteral("id"))))
            return build(page, *id);
        return new PlaceholderPage(QStringLiteral(u"الصفحة غير موجودة"), page, Leading::BackOrHome);
    };
}

kit::Route route(const char* path, kit::PageBuilder build) {
    return {QString::fromLatin1(path), std::move(build)};
}

} // namespace

kit::RouteTable labRouteTable(kit::ProviderContainer& container) {
    // The builders run after this function has returned and hold just this pointer, so the
    // container must outlive the table.
    kit::ProviderContainer* c = &container;
    kit::RouteTable table;
    // These pages lie outside the tab shell. The sign-in and system paths are spelled again in
    // redirect.cpp, and the two must agree: a path changed here alone would leave the redirect
    // sending users to a location without a route, or keeping a sign-in page as a link.
    table.routes = {
        route("/splash", [](const kit::PageContext&) { return spinnerPage(); }),
        route("/login",
              [c](const kit::PageContext&) { return c->read(loginPageAheadProvider)->take(*c); }),
        route("/register", [c](const kit::PageContext& page) { return registerPage(*c, page); }),
        route("/complete-profile",
              [c](const kit::PageContext& page) { return completeProfilePage(*c, page); }),
        route("/forgot-password",
              [c](const kit::PageContext& page) { return new ForgotPasswordScreen(*c, page); }),
        route("/select", [c](const kit::PageContext&) { return new SelectPage(*c); }),
        route("/blocked", [c](const kit::PageContext&) { return new BlockedPage(*c); }),
        route("/connect", [c](const kit::PageContext& page) { return connectPage(*c, page); }),
        route("/staff", [c](const kit::PageContext& page) { return staffPage(*c, page); }),
        route("/attendance",
              [c](const kit::PageContext& page) { return attendancePage(*c, page); }),
        route("/accounting",
              [c](const kit::PageContext& page) { return accountingPage(*c, page); }),
        route("/reports", [c](const kit::PageContext& page) { return reportsPage(*c, page); }),
        route("/lab-tests",
              [c](const kit::PageContext& page) { return new LabCatalogScreen(*c, page); }),
        route("/lab-qc", [c](const kit::PageContext& page) { return new LabQcScreen(*c, page); }),
        route("/lab-results/:id", withId([c](const kit::PageContext& page, qint64 id) -> QWidget* {
                  return new LabResultsScreen(*c, id, page);
              })),
        route("/chat/:id", withId([c](const kit::PageContext& page, qint64 id) -> QWidget* {
                  return chatPage(*c, page, id);
              })),
        route("/orders/:id", withId([c](const kit::PageContext& page, qint64 id) -> QWidget* {
                  return orderPage(*c, page, id);
              })),
        route("/orders/:id/quote", withId([c](const kit::PageContext& page, qint64 id) -> QWidget* {
                  return quotePage(*c, page, id);
              })),
    };

    // The shell wraps the tab pages: ShellScreen receives the current tab's content as body and
    // the handle that belongs to the shell.
    kit::ShellRoute shell;
    shell.build = [c](kit::ShellHandle* handle, QWidget* body) -> QWidget* {
        return new ShellScreen(*c, handle, body);
    };
    // A tab is a branch with a single route of the same path. The detail pages "/orders/:id" and
    // "/chat/:id" are not in their tabs' branches but among the routes above.
    const auto branch = [](const char* path, kit::PageBuilder build) {
        return kit::ShellBranch{QString::fromLatin1(path), {route(path, std::move(build))}};
    };
    shell.branches = {
        branch("/", [c](const kit::PageContext& page) { return todayPage(*c, page); }),
        branch("/orders", [c](const kit::PageContext& page) { return ordersPage(*c, page); }),
        branch("/desk", [c](const kit::PageContext& page) { return deskPage(*c, page); }),
        branch("/chat", [c](const kit::PageContext& page) { return chatTabPage(*c, page); }),
        branch("/settings", [c](const kit::PageContext& page) { return settingsPage(*c, page); }),
    };
    table.shell = std::move(shell);
    return table;
}

// Held by shared_ptr so that the router's callback and other readers of the provider see the same
// remembered link.
const kit::Provider<std::shared_ptr<Redirect>> redirectProvider{
    [](kit::Ref&) { return std::make_shared<Redirect>(); }};

const kit::Provider<std::shared_ptr<kit::Router>> routerProvider{[](kit::Ref& ref) {
    kit::ProviderContainer* container = &ref.container();
    auto* refresh = new SessionRefresh(*container);
    // SessionRefresh is created without a parent, so nothing else deletes it; the provider's
    // disposal has to.
    ref.onDispose([refresh] { delete refresh; });
    auto router = std::make_shared<kit::Router>(
        labRouteTable(*container), QStringLiteral("/"),
        [container, redirect = ref.watch(redirectProvider)](const QString& location) {
            // The session is read anew at each check; a copy captured when the router was made
            // would keep deciding on the first state.
            return (*redirect)(container->read(sessionProvider), location);
        });
    // With the router as the receiver, Qt drops the connection when either of the two objects is
    // destroyed, in whichever order they go.
    QObject::connect(refresh, &SessionRefresh::changed, router.get(), &kit::Router::refresh);
    return router;
}};

} // namespace zuvo::lab
