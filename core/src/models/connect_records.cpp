/*
 * Turns the answers about API keys, webhooks and webhook deliveries into records. The three list
 * functions go through listOf, which checks the outer list and hands each row to the record's own
 * fromJson, where requireMap runs before a key is read. A typed field of the wrong kind raises
 * RecordError, while the two dates of an API key are read leniently.
 */
#include "core/src/models/connect_records.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

void requireMap(const Json& row) {
    if (!row.is_object())
        throw RecordError("a row must be a map");
}

// An integer when present; absent for a missing key or null; any other value fails.
std::optional<qint64> optInt(const Json& row, std::string_view key) {
    if (!field(row, key))
        return std::nullopt;
    return requireInt(row, key);
}

// Only the outer list is checked here: an empty one gives no records, while a missing or null data
// fails.
template <class Record> QList<Record> listOf(const Json& answer) {
    const Json* data = field(answer, "data");
    if (!data || !data->is_array())
        throw RecordError("\"data\" must be a list");
    return readAll<QList<Record>>(*data, [](const Json& row) { return Record::fromJson(row); });
}

} // namespace

ApiKeyItem ApiKeyItem::fromJson(const Json& row) {
    requireMap(row);
    ApiKeyItem key;
    key.id = requireInt(row, "id");
    key.name = textOr(row, "name");
    key.prefix = textOr(row, "prefix");
    key.lastUsedAt = lenientDate(row, "last_used_at");
    key.revokedAt = lenientDate(row, "revoked_at");
    return key;
}

WebhookItem WebhookItem::fromJson(const Json& row) {
    requireMap(row);
    WebhookItem hook;
    hook.id = requireInt(row, "id");
    hook.url = textOr(row, "url");
    hook.isActive = boolOr(row, "is_active", true);
    hook.disabledReason = optText(row, "disabled_reason");
    // The events are checked but not kept. Missing or null passes, since field yields no value for
    // either.
    if (const Json* events = field(row, "events"); events && !events->is_array())
        throw RecordError("\"events\" must be a list");
    // Called for its check alone: the number is dropped, but a text in its place still fails the
    // row.
    optInt(row, "consecutive_failures");
    return hook;
}

QString WebhookDeliveryItem::statusLabel() const {
    if (status == u"delivered")
        return QStringLiteral(u"سُلِّم");
    if (status == u"failed")
        return QStringLiteral(u"فشل");
    if (status == u"pending")
        return QStringLiteral(u"يحاول");
    // A status outside the three is shown as sent, so the label is not lost for one this code does
    // not know.
    return status;
}

WebhookDeliveryItem WebhookDeliveryItem::fromJson(const Json& row) {
    requireMap(row);
    WebhookDeliveryItem delivery;
    delivery.status = textOr(row, "status", QStringLiteral("pending"));
    delivery.lastStatusCode = optInt(row, "last_status_code");
    delivery.lastError = optText(row, "last_error");
    // These three reads keep nothing. They make a row with a value of the wrong kind fail, so
    // removing them would loosen what deliveriesOf accepts.
    optText(row, "id");
    optText(row, "event");
    optInt(row, "attempts");
    return delivery;
}

QList<ApiKeyItem> apiKeysOf(const Json& answer) {
    return listOf<ApiKeyItem>(answer);
}

QList<WebhookItem> webhooksOf(const Json& answer) {
    return listOf<WebhookItem>(answer);
}

QList<WebhookDeliveryItem> deliveriesOf(const Json& answer) {
    return listOf<WebhookDeliveryItem>(answer);
}

QString issuedSecret(const Json& answer, std::string_view key) {
    return requireText(answer, key);
}

} // namespace zuvo
