#pragma once

#include "core/src/api/api_client.h"
#include "core/src/models/connect_records.h"

#include <QCoro/QCoroTask>

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

namespace zuvo {

// The facility's integrations: API keys for its own software and webhooks that the server calls.
// A new key and a new signing secret come back once, in the answer to their creation, and are
// handed to the caller to show; nothing here keeps them.
class ConnectRepository {
public:
    ConnectRepository(std::shared_ptr<ApiClient> api, qint64 facilityId);

    qint64 facilityId() const { return facilityId_; }

    QCoro::Task<QList<ApiKeyItem>> keys() const;
    // The new key's full text.
    QCoro::Task<QString> createKey(QString name) const;
    QCoro::Task<Json> revokeKey(qint64 keyId) const;

    QCoro::Task<QList<WebhookItem>> webhooks() const;
    // The webhook's signing secret.
    QCoro::Task<QString> createWebhook(QString url) const;
    QCoro::Task<Json> setWebhookActive(qint64 webhookId, bool active) const;
    QCoro::Task<Json> deleteWebhook(qint64 webhookId) const;
    QCoro::Task<Json> testWebhook(qint64 webhookId) const;
    QCoro::Task<QList<WebhookDeliveryItem>> deliveries(qint64 webhookId) const;

private:
    QString webhookPath(qint64 webhookId) const;

    std::shared_ptr<ApiClient> api_;
    qint64 facilityId_;
    QString base_;
};

} // namespace zuvo
