#pragma once

#include "kit/router/route_table.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

// moc reads only the class; the C++20 headers below are beyond its parser.
#ifndef Q_MOC_RUN
#include "kit/state/provider_container.h"

#include <concepts>
#include <functional>
#include <utility>
#include <vector>
#endif

namespace zuvo::lab {

// A page of the router that builds its screen from values of the container and looks at them
// again whenever one of the values it watches changes. The screen is replaced as a whole.
class RouterPage : public QWidget {
    Q_OBJECT

public:
    const kit::PageContext& page() const { return page_; }
    kit::ProviderContainer& container() const { return container_; }
    // The screen shown now.
    QWidget* screen() const { return screen_; }

    // Looks at the values again after every change of p, while the page lives.
    template <class P> void watch(const P& p) {
        subscriptions_.push_back(container_.listen(p, this, [this] { rebuild(); }));
    }
    // Builds the screen from the current values (a wrapper: only when they changed).
    virtual void rebuild() = 0;

protected:
    RouterPage(kit::ProviderContainer& container, kit::PageContext page, QWidget* parent);
    void setScreen(QWidget* screen);

private:
    kit::ProviderContainer& container_;
    kit::PageContext page_;
    QPointer<QWidget> screen_;
    std::vector<kit::Subscription> subscriptions_;
};

// A page wrapper: what it passes to its screen (Args), computed from the container, and the
// screen built from it. The screen is built again only when the arguments differ from those it
// was given, so a watched value that changes in ways the screen never sees (the session's
// refresh every minute) leaves the screen, its scroll position and its dialogs alone.
template <class Args> class WrapperPage final : public RouterPage {
#ifndef Q_MOC_RUN
    static_assert(std::equality_comparable<Args>, "a wrapper compares its arguments");
#endif

public:
    using Compute = std::function<Args(kit::ProviderContainer&, const kit::PageContext&)>;
    using Screen =
        std::function<QWidget*(kit::ProviderContainer&, const Args&, const kit::PageContext&)>;

    WrapperPage(kit::ProviderContainer& container, kit::PageContext page, Compute compute,
                Screen screen, QWidget* parent = nullptr)
        : RouterPage(container, std::move(page), parent), compute_(std::move(compute)),
          screen_(std::move(screen)) {}

    // What the screen on show was given.
    const Args& args() const {
        return args_;
    }

    void rebuild() override {
        Args next = compute_(container(), page());
        if (built_ && next == args_)
            return;
        args_ = std::move(next);
        built_ = true;
        setScreen(screen_(container(), args_, page()));
    }

private:
    Compute compute_;
    Screen screen_;
    Args args_;
    bool built_ = false;
};

} // namespace zuvo::lab
