#pragma once

#include "core/src/api/api_exception.h"
#include "core/src/api/form_data.h"
#include "core/src/api/token_storage.h"
#include "core/src/json/json.h"
#include "core/src/zuvo_config.h"

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>

class QNetworkAccessManager;

namespace zuvo {

struct ApiTimeouts {
    // Until the connection carries the request (first bytes sent).
    std::chrono::milliseconds connect{15'000};
    // Silence while waiting for the answer and between its bytes. Sending has no limit, so a
    // large upload is never cut.
    std::chrono::milliseconds receive{30'000};
};

// The one client of the platform's JSON web API. Every request carries Accept: application/json,
// Accept-Language: ar and, when a token is stored, Authorization: Bearer <token>. Answers are
// returned as an object: a 2xx object body as it is, any other 2xx body as {"data": body}.
// Failures of the HTTP layer arrive as ApiException; other errors (a bad media type, a failing
// secure storage) arrive unchanged. Must outlive the requests it runs.
class ApiClient {
public:
    explicit ApiClient(std::shared_ptr<TokenStorage> tokens,
                       QString baseUrl = ZuvoConfig::apiBaseUrl(), ApiTimeouts timeouts = {});
    ~ApiClient();
    ApiClient(const ApiClient&) = delete;
    ApiClient& operator=(const ApiClient&) = delete;

    // Called on every 401 answer before the caller sees the exception; not awaited.
    std::function<void()> onUnauthorized;

    // query: an object whose null and "" entries are left out; no query string when none remain.
    QCoro::Task<Json> get(QString path, std::optional<Json> query = std::nullopt);
    // Without data no body is sent.
    QCoro::Task<Json> post(QString path, std::optional<Json> data = std::nullopt);
    QCoro::Task<Json> post(QString path, FormData data);
    QCoro::Task<Json> put(QString path, Json body);
    QCoro::Task<Json> patch(QString path, Json body);
    // DELETE, with an optional JSON body.
    QCoro::Task<Json> del(QString path, std::optional<Json> data = std::nullopt);

    const QString& baseUrl() const { return m_baseUrl; }
    const std::shared_ptr<TokenStorage>& tokenStorage() const { return m_tokens; }

private:
    using Body = std::variant<std::monostate, Json, FormData>;
    QCoro::Task<Json> send(QByteArray verb, QString path, std::optional<Json> query, Body body);

    std::shared_ptr<TokenStorage> m_tokens;
    QString m_baseUrl;
    ApiTimeouts m_timeouts;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace zuvo
