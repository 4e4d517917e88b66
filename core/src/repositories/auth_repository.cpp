/*
 * Builds the sign-in and password recovery requests and awaits each in the method itself. Every
 * method first copies the shared client into a local, because the coroutine frame keeps its locals
 * alive but not the repository. The session that login returns is not stored here, so keeping it
 * is up to the caller.
 */
#include "core/src/repositories/auth_repository.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

AuthRepository::AuthRepository(std::shared_ptr<ApiClient> api) : api_(std::move(api)) {}

QCoro::Task<AuthSession> AuthRepository::login(QString email, QString password,
                                               QString deviceName) {
    Json body = Json::object();
    body["email"] = toStd(email);
    body["password"] = toStd(password);
    body["device_name"] = toStd(deviceName);
    const auto api = api_;
    const Json answer = co_await api->post(QStringLiteral("/auth/login"), std::move(body));
    co_return AuthSession::fromJson(answer);
}

QCoro::Task<AppUser> AuthRepository::me() {
    const auto api = api_;
    const Json answer = co_await api->get(QStringLiteral("/me"));
    // The user sits one level down, under data, while login reads its session from the whole body.
    co_return AppUser::fromJson(requireObject(answer, "data"));
}

QCoro::Task<> AuthRepository::logout() {
    const auto api = api_;
    co_await api->post(QStringLiteral("/auth/logout"));
}

QCoro::Task<Json> AuthRepository::forgotPassword(QString email) {
    Json body = Json::object();
    body["email"] = toStd(email);
    const auto api = api_;
    co_return co_await api->post(QStringLiteral("/auth/password/forgot"), std::move(body));
}

QCoro::Task<Json> AuthRepository::resetPassword(QString code, QString email, QString password) {
    Json body = Json::object();
    body["email"] = toStd(email);
    body["code"] = toStd(code);
    body["password"] = toStd(password);
    // One argument fills both fields, so two differing entries typed by a user cannot show up in
    // this request.
    body["password_confirmation"] = toStd(password);
    const auto api = api_;
    co_return co_await api->post(QStringLiteral("/auth/password/reset"), std::move(body));
}

} // namespace zuvo
