#pragma once

#include "kit/state/provider.h"
#include "kit/state/subscription.h"

#include <QtWidgets/QWidget>

#include <chrono>
#include <memory>

namespace kit {
class ProviderContainer;
class ShellHandle;
} // namespace kit

namespace zuvo {
class ProviderOrderRepository;
class StaffShell;
} // namespace zuvo

namespace zuvo::lab {

// The period of the shell's tick: 20 seconds; tests override it.
extern const kit::Provider<std::chrono::milliseconds> shellTickPeriodProvider;

// The laboratory's page of the router's shell: the five tabs around body, the badge of new
// orders on the orders tab, and the tick that reloads the order data (and every third tick the
// session).
class ShellScreen : public QWidget {
    Q_OBJECT

public:
    ShellScreen(kit::ProviderContainer& container, kit::ShellHandle* shell, QWidget* body,
                QWidget* parent = nullptr);
    ~ShellScreen() override;

    StaffShell* staffShell() const { return shell_; }

private:
    void update();
    void onTick(int n);

    kit::ProviderContainer& container_;
    StaffShell* shell_;
    kit::Subscription session_;
    kit::Subscription context_;
    kit::Subscription orders_;
    // The repository whose new orders orders_ watches.
    std::shared_ptr<ProviderOrderRepository> watched_;
};

} // namespace zuvo::lab
