/*
 * Turns one text frame from the realtime socket into the single step the client has to take.
 * Parsing comes first and yields event, channel and data; the event name is then matched, with the
 * connection events settled before the channel is looked at. Nothing here keeps state, and input
 * that cannot be read ends as a step of kind none, not as an error.
 */
#include "core/src/realtime/realtime_message.h"

#include "core/src/json/record_reader.h"

#include <algorithm>

namespace zuvo {

namespace {

// A missing field and one of another type both give an empty text; textIn keeps these apart from a
// field that really holds "".
QString textAt(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value || !value->is_string())
        return {};
    return toQString(value->get_ref<const std::string&>());
}

std::optional<QString> textIn(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value || !value->is_string())
        return std::nullopt;
    return toQString(value->get_ref<const std::string&>());
}

// The service's own events; never handed to listeners.
bool isProtocolEvent(const QString& event) {
    return event.startsWith(u"pusher:") || event.startsWith(u"pusher_internal:");
}

} // namespace

std::optional<RealtimeMessage> readRealtimeMessage(QByteArrayView utf8) {
    if (utf8.size() > kMaxRealtimeMessageBytes)
        return std::nullopt;
    std::optional<Json> message = parseJson(utf8);
    if (!message || !message->is_object())
        return std::nullopt;
    RealtimeMessage read{textAt(*message, "event"), textAt(*message, "channel"), Json()};
    // Indexing adds a null when the key is missing, so absent data and an explicit null both skip
    // this block and leave read.data null.
    if (Json* data = &(*message)["data"]; !data->is_null()) {
        // The service sends data as JSON text inside the message.
        std::optional<Json> parsed;
        if (data->is_string())
            parsed = parseJson(QByteArrayView(data->get_ref<const std::string&>()));
        // Text that does not parse stays a string: "{\"id\":5}" becomes an object, "hello" stays
        // "hello".
        read.data = parsed ? std::move(*parsed) : std::move(*data);
    }
    return read;
}

RealtimeStep realtimeStepOf(QByteArrayView utf8) {
    std::optional<RealtimeMessage> message = readRealtimeMessage(utf8);
    RealtimeStep step;
    if (!message)
        return step;
    const QString& event = message->event;
    if (event == u"pusher:connection_established") {
        const std::optional<QString> id = textIn(message->data, "socket_id");
        if (!id)
            return step;
        step.kind = RealtimeStep::Kind::established;
        step.socketId = *id;
        // Keeps the timer usable whatever is sent: 0 becomes 1 and 300 becomes 120. Without a
        // readable number activitySeconds stays unset.
        if (const std::optional<qint64> seconds = lenientInt(message->data, "activity_timeout"))
            step.activitySeconds = int(std::clamp<qint64>(*seconds, 1, 120));
        return step;
    }
    if (event == u"pusher:ping") {
        step.kind = RealtimeStep::Kind::ping;
        return step;
    }
    const bool ours = message->channel.startsWith(kPrivateChannelPrefix);
    step.channel = ours ? message->channel.mid(kPrivateChannelPrefix.size()) : QString();
    if (event == u"pusher_internal:subscription_succeeded") {
        step.kind = ours ? RealtimeStep::Kind::subscribed : RealtimeStep::Kind::none;
        return step;
    }
    if (event == u"pusher:subscription_error") {
        step.kind = ours ? RealtimeStep::Kind::refused : RealtimeStep::Kind::none;
        return step;
    }
    // A fresh step is returned because step.channel may already be filled, and a step of kind none
    // should carry nothing.
    if (isProtocolEvent(event) || !ours)
        return RealtimeStep{};
    step.kind = RealtimeStep::Kind::event;
    step.event = event;
    step.data = std::move(message->data);
    return step;
}

std::optional<QString> realtimeAuthOf(const Json& answer) {
    return textIn(answer, "auth");
}

} // namespace zuvo
