/*
 * Manages a facility's API keys and webhooks with three ways of reading an answer: lists through
 * readOffThread, creations through secretFrom, which takes one string out, and the other calls
 * through wholeFrom. The public methods only build the request and return its task; the coroutines
 * in the unnamed namespace carry it to its end. A created key or secret exists here only as the
 * returned string, so a caller that drops it cannot ask this class for it again.
 */
#include "core/src/repositories/connect_repository.h"
#include "core/src/repositories/office_answers.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// Each holds the client until its request ends.

QCoro::Task<QString> secretFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                                QCoro::Task<Json> call, const char* key) {
    // key is a bare pointer that is used after the suspension, so its text must outlive the task.
    // The callers pass string literals, which do.
    const Json answer = co_await std::move(call);
    co_return issuedSecret(answer, key);
}

// api has to stay a by-value parameter though the body never names it: a reference would give the
// coroutine frame no share in the client.
QCoro::Task<Json> wholeFrom([[maybe_unused]] std::shared_ptr<ApiClient> api,
                            QCoro::Task<Json> call) {
    co_return co_await std::move(call);
}

} // namespace

ConnectRepository::ConnectRepository(std::shared_ptr<ApiClient> api, qint64 facilityId)
    : api_(std::move(api)), facilityId_(facilityId),
      base_(u"/provider/"_s + QString::number(facilityId) + u"/connect"_s) {}

// Webhook 3 of facility 7 gives /provider/7/connect/webhooks/3. Switching and deleting use it as
// it is; the test and the deliveries append a tail.
QString ConnectRepository::webhookPath(qint64 webhookId) const {
    return base_ + u"/webhooks/"_s + QString::number(webhookId);
}

QCoro::Task<QList<ApiKeyItem>> ConnectRepository::keys() const {
    return office_answers::readOffThread<QList<ApiKeyItem>>(api_, base_ + u"/keys"_s, std::nullopt,
                                                            &apiKeysOf);
}

QCoro::Task<QString> ConnectRepository::createKey(QString name) const {
    Json body = Json::object();
    body["name"] = toStd(name);
    // The last argument is the field that holds the issued text: key for an API key, secret for a
    // webhook.
    return secretFrom(api_, api_->post(base_ + u"/keys"_s, std::move(body)), "key");
}

QCoro::Task<Json> ConnectRepository::revokeKey(qint64 keyId) const {
    return wholeFrom(api_, api_->del(base_ + u"/keys/"_s + QString::number(keyId)));
}

QCoro::Task<QList<WebhookItem>> ConnectRepository::webhooks() const {
    return office_answers::readOffThread<QList<WebhookItem>>(api_, base_ + u"/webhooks"_s,
                                                             std::nullopt, &webhooksOf);
}

QCoro::Task<QString> ConnectRepository::createWebhook(QString url) const {
    Json body = Json::object();
    body["url"] = toStd(url);
    return secretFrom(api_, api_->post(base_ + u"/webhooks"_s, std::move(body)), "secret");
}

// The body holds is_active alone, so the request names no other setting of the webhook, and one
// method serves both switching on and off.
QCoro::Task<Json> ConnectRepository::setWebhookActive(qint64 webhookId, bool active) const {
    Json body = Json::object();
    body["is_active"] = active;
    return wholeFrom(api_, api_->patch(webhookPath(webhookId), std::move(body)));
}

QCoro::Task<Json> ConnectRepository::deleteWebhook(qint64 webhookId) const {
    return wholeFrom(api_, api_->del(webhookPath(webhookId)));
}

QCoro::Task<Json> ConnectRepository::testWebhook(qint64 webhookId) const {
    return wholeFrom(api_, api_->post(webhookPath(webhookId) + u"/test"_s));
}

QCoro::Task<QList<WebhookDeliveryItem>> ConnectRepository::deliveries(qint64 webhookId) const {
    return office_answers::readOffThread<QList<WebhookDeliveryItem>>(
        api_, webhookPath(webhookId) + u"/deliveries"_s, std::nullopt, &deliveriesOf);
}

} // namespace zuvo
