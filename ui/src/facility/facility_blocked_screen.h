#pragma once

#include "core/src/models/membership.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;

namespace zuvo {

// The page of a facility that the platform suspended or rejected: the heading, the reason when
// there is one, "تحديث الحالة" and "تسجيل الخروج". Failed actions show nothing.
class FacilityBlockedScreen : public QWidget {
    Q_OBJECT

public:
    FacilityBlockedScreen(Membership membership, std::optional<QString> rejectionReason,
                          std::function<QCoro::Task<>()> onRefresh,
                          std::function<QCoro::Task<>()> onLogout, QWidget* parent = nullptr);

    // An absent or empty reason hides the reason card.
    void setRejectionReason(std::optional<QString> reason);

private:
    QWidget* reasonCard_;
    QLabel* reasonText_;
};

} // namespace zuvo
