#pragma once

#include "kit/router/location.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QUrlQuery>

#include <any>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace kit {

class Router;
class ShellHandle;

// What a page builder is given about the page it builds.
struct PageContext {
    Router* router = nullptr;
    QString location;               // "path?query" as the router shows it
    QString path;                   // without the query
    QHash<QString, QString> params; // ":id" of the route's pattern -> "12"
    QUrlQuery query;
    std::any extra;      // the value passed with go or push; empty when none was given
    bool canPop = false; // a page lies under this one (back returns to it)

    QString param(const QString& name) const { return params.value(name); }
};

// Builds the widget of one page; the router's view owns the widget it returns.
using PageBuilder = std::function<QWidget*(const PageContext&)>;

// Builds the shell's widget around body, the stack of the branches, which it places in its layout.
using ShellBuilder = std::function<QWidget*(ShellHandle* shell, QWidget* body)>;

// Given the whole location being opened, the location to open instead, or nothing to stay. The
// location it returns is given to it again, until it stays; one that does not settle within a
// few hops (or comes back to a location already seen) opens the error page instead.
using Redirect = std::function<std::optional<QString>(const QString& location)>;

struct Route {
    QString path; // pattern: "/orders", "/orders/:id", "/orders/:id/quote"
    PageBuilder build;
};

// One tab of the shell: its pages stack up on a stack of their own.
struct ShellBranch {
    QString initialLocation; // the tab's own first page
    std::vector<Route> routes;
};

struct ShellRoute {
    ShellBuilder build;
    std::vector<ShellBranch> branches;
};

struct RouteTable {
    std::vector<Route> routes; // pages outside the shell, which cover it
    std::optional<ShellRoute> shell;
    PageBuilder errorPage; // for a location that matches no route; empty: the view's own page
};

} // namespace kit
