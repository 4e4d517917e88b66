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

    // A GET whose answer is decoded and handed to read on Qt's global thread pool, so that a
    // large answer does not hold up the UI thread. read gets what get() would return; it must be
    // pure (no QObject, provider or client state). Failures arrive as from get(), read not
    // called; whatever read throws reaches the caller unchanged.
    template <class T>
    QCoro::Task<T> getRead(QString path, std::optional<Json> query, std::function<T(Json)> read) {
        auto result = std::make_shared<std::optional<T>>();
        std::function<void(Json)> sink = [read = std::move(read), result](Json answer) {
            result->emplace(read(std::move(answer)));
        };
        co_await readInPool(std::move(path), std::move(query), std::move(sink));
        co_return std::move(**result);
    }

    const QString& baseUrl() const { return m_baseUrl; }
    const std::shared_ptr<TokenStorage>& tokenStorage() const { return m_tokens; }

private:
    using Body = std::variant<std::monostate, Json, FormData>;
    struct Received;
    QCoro::Task<Json> send(QByteArray verb, QString path, std::optional<Json> query, Body body);
    QCoro::Task<> readInPool(QString path, std::optional<Json> query,
                             std::function<void(Json)> read);
    // The status and body of the answer; throws when none arrived.
    QCoro::Task<Received> transfer(QByteArray verb, QString path, std::optional<Json> query,
                                   Body body);
    // Throws the ApiException of an answer outside 2xx, after the 401 hook.
    [[noreturn]] void fail(const Received& received);

    std::shared_ptr<TokenStorage> m_tokens;
    QString m_baseUrl;
    ApiTimeouts m_timeouts;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace zuvo
