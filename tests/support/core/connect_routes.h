#pragma once

#include "core/src/json/json.h"
#include "tests/support/core/stand_in_server.h"

#include <QtCore/QString>

namespace zuvo::test {

// The integrations area of one facility on the stand-in server: its key and webhook lists, and
// creations that answer with a fresh secret.
struct ConnectRoutes {
    StandInServer& server;
    qint64 facilityId = 12;

    QString base() const { return QStringLiteral("/provider/%1/connect").arg(facilityId); }
    QString keys() const { return base() + QStringLiteral("/keys"); }
    QString webhooks() const { return base() + QStringLiteral("/webhooks"); }
    QString webhook(qint64 id) const { return webhooks() + QStringLiteral("/%1").arg(id); }

    void serveKeys(const Json& rows) const {
        server.on(QStringLiteral("GET"), keys(), Answer::json(Json{{"data", rows}}));
    }
    void serveWebhooks(const Json& rows) const {
        server.on(QStringLiteral("GET"), webhooks(), Answer::json(Json{{"data", rows}}));
    }
    void issueKey(const char* key) const {
        server.on(QStringLiteral("POST"), keys(), Answer::json(Json{{"key", key}}, 201));
    }
    void issueSecret(const char* secret) const {
        server.on(QStringLiteral("POST"), webhooks(),
                  Answer::json(Json{{"secret", secret}, {"data", {{"id", 9}}}}, 201));
    }
};

} // namespace zuvo::test
