#pragma once

#include "core/src/models/membership.h"
#include "ui/src/shell/staff_destination.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QVBoxLayout;

namespace kit {
class AlertSound;
class AppLifecycle;
class ShellHandle;
} // namespace kit

namespace zuvo {

class FacilityBar;
class PendingApprovalBanner;

namespace detail {
class DestinationButton;
}

// What the shell is built with once.
struct StaffShellConfig {
    kit::ShellHandle* shell = nullptr;    // the router's shell: current branch and the switch
    QList<StaffDestination> destinations; // one per branch, in branch order
    QString logoVariant;                  // at the top of the rail
    std::function<void(int tick)> onTick; // every tick, with its number
    int badgeIndex = -1;                  // the destination that carries the badge
    QString newOrderText;                 // shown when the badge count rises
    std::chrono::milliseconds tickPeriod{std::chrono::seconds(20)};
    std::function<void(Membership)> select;       // selects a membership
    std::shared_ptr<kit::AlertSound> sound;       // played when the badge count rises
    std::shared_ptr<kit::AppLifecycle> lifecycle; // returns to the foreground
};

// What the shell shows that changes while it is on screen.
struct StaffShellValues {
    bool pending = false;          // the pending-approval banner
    std::optional<int> badgeCount; // absent while unknown
    QList<Membership> memberships;
    std::optional<Membership> membership; // the selected one

    bool operator==(const StaffShellValues&) const = default;
};

// The frame around the tabs of a signed-in staff member: a navigation rail from a width of
// kRailWidth, a bottom bar below it; above the tab's page the facility bar (with a selected
// membership) and the pending banner. A periodic tick, and on every return to the foreground a
// tick at once whose number is the next multiple of 3.
class StaffShell : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRailWidth = 840;

    // body: the stack of the branches' pages, placed under the bars.
    StaffShell(StaffShellConfig config, QWidget* body, StaffShellValues values = {},
               QWidget* parent = nullptr);
    ~StaffShell() override;

    // Shows new values. When the badge count rises for the same selected facility (both counts
    // known), plays the alert sound and shows the new-order text.
    void setValues(StaffShellValues values);
    const StaffShellValues& values() const { return values_; }

    int tick() const { return tick_; }
    bool showsRail() const { return rail_ && !rail_->isHidden(); }

Q_SIGNALS:
    // After the tick action of tick number n has run.
    void ticked(int n);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void runTick(int n);
    void resumed();
    void choose(int index);
    void showCurrent(int index);
    void updateLayoutMode();
    void updateBars(const StaffShellValues& previous, bool first);
    QWidget* buildRail();
    QWidget* buildBottomBar();

    StaffShellConfig config_;
    StaffShellValues values_;
    QTimer* timer_;
    int tick_ = 0;

    QWidget* rail_ = nullptr;
    QWidget* divider_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QPointer<FacilityBar> facilityBar_;
    PendingApprovalBanner* banner_ = nullptr;
    QList<detail::DestinationButton*> railButtons_;
    QList<detail::DestinationButton*> barButtons_;
};

} // namespace zuvo
