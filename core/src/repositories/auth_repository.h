#pragma once

#include "core/src/api/api_client.h"
#include "core/src/json/json.h"
#include "core/src/models/app_user.h"

#include <QCoro/QCoroTask>

#include <QtCore/QString>

#include <memory>

namespace zuvo {

// Sign-in, current user, sign-out and password recovery. Sends the values as given and catches
// nothing.
class AuthRepository {
public:
    explicit AuthRepository(std::shared_ptr<ApiClient> api);

    // POST /auth/login {email, password, device_name}; the whole answer body.
    QCoro::Task<AuthSession> login(QString email, QString password, QString deviceName);
    // GET /me; the user under data.
    QCoro::Task<AppUser> me();
    // POST /auth/logout without a body; the answer is ignored.
    QCoro::Task<> logout();
    // POST /auth/password/forgot {email}; the answer body.
    QCoro::Task<Json> forgotPassword(QString email);
    // POST /auth/password/reset {email, code, password, password_confirmation}; the answer body.
    QCoro::Task<Json> resetPassword(QString code, QString email, QString password);

    const std::shared_ptr<ApiClient>& api() const { return api_; }

private:
    std::shared_ptr<ApiClient> api_;
};

} // namespace zuvo
