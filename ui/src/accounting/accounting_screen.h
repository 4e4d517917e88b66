#pragma once

#include "ui/src/common/tabbed_screen.h"

#ifndef Q_MOC_RUN
#include "core/src/models/membership.h"
#include "kit/state/provider_container.h"
#endif

#include <optional>

namespace zuvo {

// The facility's accounting and finance ("/accounting"): the tabs that the member's accounting
// rights allow, and one refresh of everything they show.
class AccountingScreen : public TabbedScreen {
    Q_OBJECT

public:
    // What the member may do in the books; without a membership, everything.
    struct Rights {
        bool view = true;
        bool manage = true;
        bool closeDay = true;

        static Rights of(const std::optional<Membership>& membership);
        bool operator==(const Rights&) const = default;
    };

    AccountingScreen(kit::ProviderContainer& container, qint64 facilityId,
                     std::optional<Membership> membership, const kit::PageContext& page,
                     QWidget* parent = nullptr);

    const Rights& rights() const { return rights_; }
    // Reloads all nine lists, figures and reports of the screen, shown or not.
    void refresh();

private:
    kit::ProviderContainer& container_;
    qint64 facilityId_;
    Rights rights_;
};

} // namespace zuvo
