#pragma once

#include <QtWidgets/QWidget>

namespace zuvo {

// The amber strip shown while the facility awaits the platform's approval.
class PendingApprovalBanner : public QWidget {
    Q_OBJECT

public:
    explicit PendingApprovalBanner(QWidget* parent = nullptr);
};

} // namespace zuvo
