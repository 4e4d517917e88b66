#pragma once

#include "core/src/models/membership.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

class QMenu;

namespace zuvo {

// The memberships the facility bar offers, in their order: usable ones (no open invitation, the
// member not switched off) of a facility that is active or awaiting approval.
QList<Membership> switchableMemberships(const QList<Membership>& memberships);

// The strip above the tabs with the selected facility's name. With more than one membership to
// switch to, the whole strip opens a menu of them ("تغيير المنشأة"), the current one checked;
// choosing another calls onSwitch with it, choosing the current one does nothing.
class FacilityBar : public QWidget {
    Q_OBJECT

public:
    FacilityBar(Membership selected, QList<Membership> switchList,
                std::function<void(Membership)> onSwitch, QWidget* parent = nullptr);

    const Membership& selected() const { return selected_; }
    const QList<Membership>& switchList() const { return switchList_; }
    // The switch menu; null when the strip only shows the name.
    QMenu* menu() const { return menu_; }

private:
    Membership selected_;
    QList<Membership> switchList_;
    std::function<void(Membership)> onSwitch_;
    QMenu* menu_ = nullptr;
};

} // namespace zuvo
