#pragma once

#include "core/src/api/api_client.h"
#include "core/src/api/token_storage.h"
#include "core/src/models/facility_type.h"
#include "core/src/repositories/auth_repository.h"
#include "core/src/session/staff_session.h"
#include "kit/state/notifier.h"
#include "kit/state/ref.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

// The staff session of one facility type, held by the provider container.
//
// The first build answers loading and restores the session from the stored token right after.
// Every 401 answer of the API client signs the session out locally. Operations that overlap end
// in the state of the last one to complete, except that a refresh or an answered invitation
// never brings back a session that was signed out or replaced while it ran, and a refresh keeps
// the facility selected at its completion.
class StaffSessionNotifier : public kit::Notifier<StaffSession> {
public:
    StaffSessionNotifier(FacilityType facilityType, QString deviceName, QString wrongAppMessage);

    // Only memberships of this type count.
    const FacilityType facilityType;
    // Sent with the sign-in.
    const QString deviceName;
    // The error of a session whose account has no membership of the type.
    const QString wrongAppMessage;

    // Awaited first by logout to stop the push messages; its failure is ignored. Empty: nothing
    // to stop.
    std::function<QCoro::Task<>()> stopPush;

    StaffSession build(kit::Ref& ref) override;

    // Signs in with the e-mail trimmed. Fails with ApiException, the state unchanged; an account
    // without a membership of the type is signed out again and fails with wrongAppMessage.
    QCoro::Task<> login(QString email, QString password);
    // Signs out; never fails on account of the server.
    QCoro::Task<> logout();
    // Reads the user again. Fails with the request's ApiException, the state unchanged.
    QCoro::Task<> refresh();
    // Works on this facility from now on (signed in only).
    void select(Membership membership);
    // Drops the selection so that the facility choice shows again (signed in only).
    void switchFacility();
    // Accepts or declines the invitation of an invited membership. Fails with the request's
    // ApiException, the state unchanged.
    QCoro::Task<> answerInvitation(Membership membership, bool accept);

private:
    QCoro::Task<> _restore();
    // Signs the user in with their memberships of the type; false, the state unchanged, when
    // they have none.
    bool _open(const AppUser& user, std::optional<qint64> preferred);
    QCoro::Task<> _signOutLocally();
    // Clears the token and signs out with error; a storage failure does not stop it.
    QCoro::Task<> signOut(std::optional<QString> error);
    // A new epoch: what runs now no longer changes the state when it completes.
    void newEpoch() { ++epoch_; }

    std::shared_ptr<ApiClient> api_;
    std::shared_ptr<AuthRepository> auth_;
    std::shared_ptr<TokenStorage> tokens_;
    // Counts sign-ins, sign-outs and builds.
    std::uint64_t epoch_ = 0;
};

} // namespace zuvo
