#pragma once

#include <QtCore/QString>

namespace zuvo {

// One tab of the staff shell; the icons are Material icon names.
struct StaffDestination {
    QString label;
    QString icon;
    QString selectedIcon;

    bool operator==(const StaffDestination&) const = default;
};

} // namespace zuvo
