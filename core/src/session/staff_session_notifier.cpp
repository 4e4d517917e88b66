/*
 * Drives the staff session through restore, sign-in, refresh, invitation answers and sign-out, as
 * coroutines that share one epoch counter. Each copies the members it needs and takes a QPointer
 * to the notifier before its first co_await, because the notifier may be gone when it resumes.
 * _restore, refresh and answerInvitation also remember the epoch and drop their result if it has
 * moved, while login, logout and signOut advance it. User data reaches the state through _open,
 * and signOut is where the stored token is cleared.
 */
#include "core/src/session/staff_session_notifier.h"

#include "core/src/json/record_reader.h"
#include "core/src/providers.h"
#include "core/src/providers_chat.h"
#include "kit/async/detach.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <algorithm>
#include <stdexcept>

namespace zuvo {

namespace {

QString noServerText() {
    return QStringLiteral(u"تعذّر الاتصال بالسيرفر.");
}

} // namespace

StaffSessionNotifier::StaffSessionNotifier(FacilityType facilityType, QString deviceName,
                                           QString wrongAppMessage)
    : facilityType(facilityType), deviceName(std::move(deviceName)),
      wrongAppMessage(std::move(wrongAppMessage)) {}

StaffSession StaffSessionNotifier::build(kit::Ref& ref) {
    tokens_ = ref.watch(tokenStorageProvider);
    api_ = ref.watch(apiClientProvider);
    auth_ = ref.watch(authRepositoryProvider);
    stopPush = [push = ref.watch(pushServiceProvider)] { return push->stop(); };
    // Outdates whatever an earlier build still runs; it must come before the timer below captures
    // the epoch.
    newEpoch();
    const QPointer<StaffSessionNotifier> self(this);
    // The client may hold this callback longer than the notifier lives, hence the QPointer. A
    // plain callback cannot await, so the sign-out is detached.
    api_->onUnauthorized = [self] {
        if (self)
            kit::detach(self->_signOutLocally());
    };
    // Deferred so that build() returns loading before _restore() can set another state. The
    // restore is skipped when the epoch has moved by the time the timer fires, for instance
    // through a rebuild.
    QTimer::singleShot(0, this, [this, epoch = epoch_] {
        if (epoch == epoch_)
            kit::detach(_restore());
    });
    return StaffSession::loading();
}

// Outcomes are only recorded inside the try block and acted on after it, because C++ forbids
// co_await in an exception handler and two of the outcomes need one.
QCoro::Task<> StaffSessionNotifier::_restore() {
    const QPointer<StaffSessionNotifier> self(this);
    const auto tokens = tokens_;
    const auto auth = auth_;
    const std::uint64_t epoch = epoch_;

    bool noToken = false;
    std::optional<AppUser> user;
    std::optional<ApiException> apiError;
    bool failed = false;
    try {
        if (const std::optional<QString> token = co_await tokens->read(); !token)
            noToken = true;
        else
            user = co_await auth->me();
    } catch (const ApiException& error) {
        apiError = error;
    } catch (...) {
        failed = true; // a malformed user, a storage that cannot be read
    }
    // Also after a 401: the client's hook has signed out already.
    if (!self || epoch_ != epoch)
        co_return;

    if (noToken) {
        newEpoch();
        setState(StaffSession::signedOut());
    } else if (user) {
        // _open publishes the signed-in state itself; false means that no membership is of
        // facilityType, and the token is then cleared with wrongAppMessage as the error.
        if (!_open(*user, std::nullopt))
            co_await signOut(wrongAppMessage);
    } else if (apiError && (apiError->statusCode() == 401 || apiError->statusCode() == 403)) {
        co_await _signOutLocally();
    } else {
        // The token stays, so the next start tries again.
        newEpoch();
        // An ApiException with another status, say 500, shows noServerText(); anything else that
        // was thrown shows the generic message.
        setState(StaffSession::signedOut(failed ? ApiException::genericMessage() : noServerText()));
    }
}

bool StaffSessionNotifier::_open(const AppUser& user, std::optional<qint64> preferred) {
    QList<Membership> memberships;
    for (const Membership& m : user.memberships)
        if (m.providerType == facilityType)
            memberships.append(m);
    if (memberships.isEmpty())
        return false;

    std::optional<Membership> selected;
    // An open invitation always brings the facility choice, where it is answered.
    const bool invited = std::any_of(memberships.cbegin(), memberships.cend(),
                                     [](const auto& m) { return m.invited; });
    if (!invited) {
        QList<Membership> usable;
        for (const Membership& m : memberships)
            if (m.usable())
                usable.append(m);
        // A single usable membership is taken whatever preferred says. With usable providers 3 and
        // 7, preferred 7 selects 7, while preferred 5 or none leaves the selection empty for the
        // user to choose.
        if (usable.size() == 1) {
            selected = usable.front();
        } else if (preferred) {
            for (const Membership& m : usable)
                if (m.providerId == *preferred) {
                    selected = m;
                    break;
                }
        }
    }

    StaffSession next;
    next.status = SessionStatus::signedIn;
    next.user = user;
    next.memberships = std::move(memberships);
    next.membership = std::move(selected);
    setState(std::move(next));
    return true;
}

QCoro::Task<> StaffSessionNotifier::login(QString email, QString password) {
    const QPointer<StaffSessionNotifier> self(this);
    const auto auth = auth_;
    const auto tokens = tokens_;
    const QString message = wrongAppMessage;

    // A refused sign-in throws here, before the epoch, the stored token or the state has changed.
    const AuthSession session = co_await auth->login(email.trimmed(), password, deviceName);
    if (!self)
        co_return;
    // A sign-in: whatever the previous session still runs no longer counts.
    newEpoch();
    co_await tokens->write(session.token);
    if (!self)
        co_return;
    if (_open(session.user, std::nullopt))
        co_return;

    // The new token is still stored, so the server ends that sign-in.
    try {
        co_await auth->logout();
    } catch (...) {
    }
    if (self)
        co_await signOut(std::nullopt);
    // Thrown even when the notifier is gone by now, which is why message was copied at the start.
    throw ApiException(message);
}

QCoro::Task<> StaffSessionNotifier::logout() {
    const QPointer<StaffSessionNotifier> self(this);
    const auto auth = auth_;
    const auto stop = stopPush;
    // Advanced before the first await, so that a refresh or restore still under way cannot publish
    // its user while logout waits.
    newEpoch();
    if (stop) {
        try {
            co_await stop();
        } catch (...) {
        }
    }
    // The request goes out while the token is still stored; _signOutLocally() clears it only
    // afterwards.
    try {
        co_await auth->logout();
    } catch (...) {
    }
    if (self)
        co_await _signOutLocally();
}

QCoro::Task<> StaffSessionNotifier::refresh() {
    const QPointer<StaffSessionNotifier> self(this);
    const auto auth = auth_;
    const std::uint64_t epoch = epoch_;

    const AppUser user = co_await auth->me();
    if (!self || epoch_ != epoch)
        co_return;
    // The facility selected now, not when the refresh began: a choice made meanwhile stays.
    std::optional<qint64> preferred;
    if (state().membership)
        preferred = state().membership->providerId;
    _open(user, preferred);
}

void StaffSessionNotifier::select(Membership membership) {
    // A choice that arrives after a sign-out is ignored, so it cannot put a membership into a
    // signed-out session.
    if (state().status != SessionStatus::signedIn)
        return;
    StaffSession next = state();
    next.membership = std::move(membership);
    next.error.reset();
    setState(std::move(next));
}

void StaffSessionNotifier::switchFacility() {
    if (state().status != SessionStatus::signedIn)
        return;
    StaffSession next = state();
    next.membership.reset();
    next.error.reset();
    setState(std::move(next));
}

QCoro::Task<> StaffSessionNotifier::answerInvitation(Membership membership, bool accept) {
    // The path below dereferences memberId, so an absent one is refused before anything is sent.
    if (!membership.memberId)
        throw std::invalid_argument("an invitation without member_id cannot be answered");
    const QPointer<StaffSessionNotifier> self(this);
    const auto api = api_;
    const std::uint64_t epoch = epoch_;
    const QString path = QStringLiteral("/me/invitations/") +
                         QString::number(*membership.memberId) +
                         (accept ? QStringLiteral("/accept") : QStringLiteral("/decline"));

    const Json answer = co_await api->post(path);
    const AppUser user = AppUser::fromJson(requireObject(answer, "data"));
    if (!self || epoch_ != epoch)
        co_return;
    // When the returned user has no membership of the type left, as can happen after declining the
    // only one, there is nothing to open and the session ends.
    if (!_open(user, std::nullopt))
        co_await _signOutLocally();
}

QCoro::Task<> StaffSessionNotifier::_signOutLocally() {
    return signOut(std::nullopt);
}

QCoro::Task<> StaffSessionNotifier::signOut(std::optional<QString> error) {
    const QPointer<StaffSessionNotifier> self(this);
    const auto tokens = tokens_;
    newEpoch();
    // Taken after newEpoch(), so this call outdates the others but not itself. A sign-in or a
    // later sign-out during clear() moves the epoch again, and the state is then left to that one.
    const std::uint64_t epoch = epoch_;
    try {
        co_await tokens->clear();
    } catch (...) {
        // Signing out does not wait for a storage that fails.
    }
    if (!self || epoch_ != epoch)
        co_return;
    setState(StaffSession::signedOut(std::move(error)));
}

} // namespace zuvo
