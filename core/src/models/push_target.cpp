/*
 * Chooses what a push message opens by trying two ids in a fixed order; the first usable one wins,
 * and with neither the default target is home with id 0.
 */
#include "core/src/models/push_target.h"

#include "core/src/json/record_reader.h"

#include <optional>

namespace zuvo {

namespace {

std::optional<qint64> wholeNumber(const Json& data, std::string_view key) {
    if (!data.is_object())
        return std::nullopt;
    const std::optional<qint64> number = lenientInt(data, key);
    // Zero passes and negatives do not: an order_id of -1 beside a conversation_id of 7 opens
    // conversation 7.
    if (!number || *number < 0)
        return std::nullopt;
    return number;
}

} // namespace

PushTarget pushTargetOf(const Json& data) {
    if (const std::optional<qint64> order = wholeNumber(data, "order_id"))
        return {PushTarget::Kind::order, *order};
    if (const std::optional<qint64> conversation = wholeNumber(data, "conversation_id"))
        return {PushTarget::Kind::conversation, *conversation};
    return {};
}

} // namespace zuvo
