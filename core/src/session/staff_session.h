/*
 * Describes a staff session as one comparable value and declares the notifier that publishes it.
 */
#pragma once

#include "core/src/models/membership.h"
#include "kit/state/notifier.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

enum class SessionStatus { loading, signedOut, signedIn };

// Who is signed in and in which facility they work.
struct StaffSession {
    SessionStatus status = SessionStatus::loading;
    QList<Membership> memberships;
    // Can be empty while signedIn: switchFacility() clears it and keeps memberships, from which
    // select() can fill it again.
    std::optional<Membership> membership;
    std::optional<QString> error;

    bool operator==(const StaffSession&) const = default;
};

class StaffSessionNotifier : public kit::Notifier<StaffSession> {
    Q_OBJECT

public:
    StaffSession build(kit::Ref& ref) override;
    void select(Membership membership);
    void switchFacility();
};

} // namespace zuvo
