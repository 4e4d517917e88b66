#pragma once

#include "kit/router/router.h"

#include <QtCore/QStringList>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <ostream>

// Readable QString in failure messages.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace kit::testing {

// A page named by its location, with a field to type into, that remembers what it was built with.
inline QWidget* testPage(const PageContext& context) {
    auto* page = new QWidget;
    page->setObjectName(context.location);
    page->setProperty("canPop", context.canPop);
    if (const auto* text = std::any_cast<QString>(&context.extra))
        page->setProperty("extra", *text);
    auto* layout = new QVBoxLayout(page);
    auto* field = new QLineEdit(page);
    field->setObjectName(QStringLiteral("field"));
    layout->addWidget(field);
    return page;
}

inline Route route(const char16_t* path) {
    return Route{QString::fromUtf16(path), &testPage};
}

// Pages outside the shell, and a shell of three tabs; the orders tab has a page of its own above
// its first page, "/orders/archive", which takes precedence over the outside "/orders/:id".
inline RouteTable testRoutes() {
    RouteTable table;
    table.routes = {route(u"/login"),           route(u"/forgot-password"),
                    route(u"/orders/:id"),      route(u"/orders/:id/quote"),
                    route(u"/lab-results/:id"), route(u"/chat/:id")};
    ShellRoute shell;
    shell.build = [](ShellHandle* handle, QWidget* body) {
        auto* frame = new QWidget;
        frame->setObjectName(QStringLiteral("shellFrame"));
        frame->setProperty("handle", QVariant::fromValue(static_cast<QObject*>(handle)));
        auto* layout = new QVBoxLayout(frame);
        layout->addWidget(body);
        return frame;
    };
    shell.branches = {
        ShellBranch{QStringLiteral("/"), {route(u"/")}},
        ShellBranch{QStringLiteral("/orders"), {route(u"/orders"), route(u"/orders/archive")}},
        ShellBranch{QStringLiteral("/settings"), {route(u"/settings")}},
    };
    table.shell = std::move(shell);
    return table;
}

// The locations of a stack, "shell" for the shell's own entry.
inline QStringList locations(const std::vector<Page>& pages) {
    QStringList out;
    for (const Page& page : pages)
        out << (page.isShell ? QStringLiteral("shell") : page.context.location);
    return out;
}

inline QStringList strings(std::initializer_list<const char16_t*> texts) {
    QStringList out;
    for (const char16_t* text : texts)
        out << QString::fromUtf16(text);
    return out;
}

} // namespace kit::testing
