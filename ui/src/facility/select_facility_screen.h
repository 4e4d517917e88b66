#pragma once

#include "core/src/models/membership.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QList>
#include <QtWidgets/QWidget>

#include <functional>

class QVBoxLayout;

namespace zuvo {

// The page where the user picks the facility to work in or answers an invitation: one card per
// membership in the given order, and "خروج" in the title bar. Failed actions show nothing.
class SelectFacilityScreen : public QWidget {
    Q_OBJECT

public:
    SelectFacilityScreen(QList<Membership> memberships, std::function<void(Membership)> onSelect,
                         std::function<QCoro::Task<>()> onLogout,
                         std::function<QCoro::Task<>(Membership, bool accept)> onAnswer,
                         QWidget* parent = nullptr);

    void setMemberships(QList<Membership> memberships);
    const QList<Membership>& memberships() const { return memberships_; }

private:
    void rebuild();
    QWidget* invitationCard(const Membership& membership);
    QWidget* facilityCard(const Membership& membership);

    QList<Membership> memberships_;
    std::function<void(Membership)> onSelect_;
    std::function<QCoro::Task<>()> onLogout_;
    std::function<QCoro::Task<>(Membership, bool)> onAnswer_;
    QVBoxLayout* cards_ = nullptr;
};

} // namespace zuvo
