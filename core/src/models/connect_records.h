#pragma once

#include "core/src/json/json.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

// An API key of the facility. The key itself is never listed: only its visible start.
struct ApiKeyItem {
    qint64 id = 0;                       // `id`, a required integer
    QString name;                        // "" when absent
    QString prefix;                      // "" when absent
    std::optional<QDateTime> lastUsedAt; // absent when missing or not a date-time
    std::optional<QDateTime> revokedAt;  // read the same way

    bool isRevoked() const { return revokedAt.has_value(); }
    // Fails with RecordError on a row that is not a map, a missing or non-integer id, or a
    // name or prefix that is not text.
    static ApiKeyItem fromJson(const Json& row);
    bool operator==(const ApiKeyItem&) const = default;
};

// A webhook: the address the server calls on every new order or booking.
struct WebhookItem {
    qint64 id = 0;
    QString url;          // "" when absent
    bool isActive = true; // `is_active`, true when absent
    std::optional<QString> disabledReason;

    // `events` must be a list and `consecutive_failures` an integer when present.
    static WebhookItem fromJson(const Json& row);
    bool operator==(const WebhookItem&) const = default;
};

// One delivery of a webhook call.
struct WebhookDeliveryItem {
    QString status = QStringLiteral("pending"); // `status`, "pending" when absent
    std::optional<qint64> lastStatusCode;
    std::optional<QString> lastError;

    // "سُلِّم", "فشل", "يحاول", or the status itself.
    QString statusLabel() const;
    // `id` and `event` must be texts and `attempts` an integer when present.
    static WebhookDeliveryItem fromJson(const Json& row);
    bool operator==(const WebhookDeliveryItem&) const = default;
};

// A list answer: `data` must be a list of maps, each read by the record's reader.
QList<ApiKeyItem> apiKeysOf(const Json& answer);
QList<WebhookItem> webhooksOf(const Json& answer);
QList<WebhookDeliveryItem> deliveriesOf(const Json& answer);
// The secret of a creation's answer, from its top level (`key` or `secret`); fails with
// RecordError when it is missing or not text.
QString issuedSecret(const Json& answer, std::string_view key);

} // namespace zuvo
