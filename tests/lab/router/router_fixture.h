#pragma once

#include "kit/router/router.h"
#include "kit/widgets/router_view.h"
#include "lab/router/redirect.h"
#include "lab/router/router_provider.h"
#include "tests/lab/session/session_fixture.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>

#include <memory>

namespace zuvo::test {

// A laboratory membership as the web API sends it, of the given role and facility status.
inline Json labMember(qint64 id, const char* role, const char* status = "active",
                      QStringList permissions = {}) {
    Json extra = Json::object();
    extra["role"] = role;
    extra["provider_status"] = status;
    Json list = Json::array();
    for (const QString& p : permissions)
        list.push_back(toStd(p));
    extra["permissions"] = list;
    return membershipJson(id, "lab", extra);
}

inline Json namedUser(std::vector<Json> memberships) {
    Json user = userJson(1, std::move(memberships));
    user["name"] = "منى";
    return user;
}

// The application's router over a fresh harness, shown in a router view.
class RouterFixture : public SessionFixture {
protected:
    void TearDown() override { stop(); }

    kit::Router& router() { return *app().container().read(lab::routerProvider); }
    QString location() { return router().location(); }

    // Makes the router, as the application's first build does, and shows its pages.
    void start() {
        view = std::make_unique<kit::RouterView>(&router());
        view->resize(1000, 700);
        view->show();
    }
    // Drops the view, so that another start begins afresh.
    void stop() {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::optional<QString> rememberedLink() {
        return app().container().read(lab::redirectProvider)->rememberedLink();
    }

    // Waits until the router stands on where.
    bool lands(const QString& where) {
        return waitUntil([&] { return location() == where; });
    }

    // The widget of the page on screen: the top of the root stack, or inside the shell the top
    // of the branch on show.
    QWidget* shown() {
        const auto& root = router().rootStack();
        if (root.empty())
            return nullptr;
        const kit::Page* top = &root.back();
        if (top->isShell) {
            const auto& branch = router().branchStack(router().shell()->currentIndex());
            if (branch.empty())
                return nullptr;
            top = &branch.back();
        }
        return view->pageWidget(top->id);
    }
    template <class Page> Page* shownAs() { return dynamic_cast<Page*>(shown()); }

    std::unique_ptr<kit::RouterView> view;
};

} // namespace zuvo::test
