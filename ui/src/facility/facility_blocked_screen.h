#pragma once

#include "core/src/models/membership.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <utility>

namespace zuvo {

// Stand-in until the blocked page lands.
class FacilityBlockedScreen : public QWidget {
public:
    FacilityBlockedScreen(Membership membership, std::optional<QString> rejectionReason,
                          std::function<QCoro::Task<>()> onRefresh,
                          std::function<QCoro::Task<>()> onLogout, QWidget* parent = nullptr)
        : QWidget(parent), membership_(std::move(membership)),
          rejectionReason_(std::move(rejectionReason)), onRefresh_(std::move(onRefresh)),
          onLogout_(std::move(onLogout)) {
        setObjectName(QStringLiteral("facilityBlockedScreen"));
    }
    void setRejectionReason(std::optional<QString> reason) { rejectionReason_ = std::move(reason); }

private:
    Membership membership_;
    std::optional<QString> rejectionReason_;
    std::function<QCoro::Task<>()> onRefresh_;
    std::function<QCoro::Task<>()> onLogout_;
};

} // namespace zuvo
