#pragma once

#include "core/src/json/json.h"
#include "kit/platform/color_scheme.h"
#include "kit/state/subscription.h"

#include <QtWidgets/QWidget>

#include <memory>

namespace kit {
class ProviderContainer;
class RouterView;
} // namespace kit

namespace zuvo {
class PushGate;
}

namespace zuvo::lab {

// The application object: follows the system's light or dark setting and shows the pages of the
// router of routerProvider.
class ZuvoLabApp : public QWidget {
    Q_OBJECT
public:
    ZuvoLabApp(kit::ProviderContainer& container, std::unique_ptr<kit::ColorSchemeSource> scheme,
               QWidget* parent = nullptr);
    ~ZuvoLabApp() override;

    kit::ColorScheme colorScheme() const;

    // Opens what a push message names: "/orders/" and its order_id, else "/chat/" and its
    // conversation_id, else "/"; a key holding null counts as absent. Replaces the location
    // (go), and the redirect applies as to any other.
    void openFromPush(const Json& data);

private:
    kit::ProviderContainer& container_;
    std::unique_ptr<kit::ColorSchemeSource> scheme_;
    kit::RouterView* view_;
    // Around the pages for the whole run, active while signed in.
    PushGate* gate_;
    kit::Subscription signedIn_;
};

} // namespace zuvo::lab
