#pragma once

#include "core/src/models/membership.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>
#include <utility>

namespace zuvo {

// Stand-in until the facility selection lands.
class SelectFacilityScreen : public QWidget {
public:
    SelectFacilityScreen(QList<Membership> memberships, std::function<void(Membership)> onSelect,
                         std::function<QCoro::Task<>()> onLogout,
                         std::function<QCoro::Task<>(Membership, bool accept)> onAnswer,
                         QWidget* parent = nullptr)
        : QWidget(parent), memberships_(std::move(memberships)), onSelect_(std::move(onSelect)),
          onLogout_(std::move(onLogout)), onAnswer_(std::move(onAnswer)) {
        setObjectName(QStringLiteral("selectFacilityScreen"));
    }
    void setMemberships(QList<Membership> memberships) { memberships_ = std::move(memberships); }

private:
    QList<Membership> memberships_;
    std::function<void(Membership)> onSelect_;
    std::function<QCoro::Task<>()> onLogout_;
    std::function<QCoro::Task<>(Membership, bool)> onAnswer_;
};

} // namespace zuvo
