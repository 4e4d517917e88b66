#include "core/src/realtime/realtime_message.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

QString textAt(const Json& obj, std::string_view key) {
    const Json* value = field(obj, key);
    if (!value || !value->is_string())
        return {};
    return toQString(value->get_ref<const std::string&>());
}

} // namespace

std::optional<RealtimeMessage> readRealtimeMessage(QByteArrayView utf8) {
    if (utf8.size() > kMaxRealtimeMessageBytes)
        return std::nullopt;
    std::optional<Json> message = parseJson(utf8);
    if (!message || !message->is_object())
        return std::nullopt;
    RealtimeMessage read{textAt(*message, "event"), textAt(*message, "channel"), Json()};
    if (Json* data = &(*message)["data"]; !data->is_null()) {
        // The service sends data as JSON text inside the message.
        std::optional<Json> parsed;
        if (data->is_string())
            parsed = parseJson(QByteArrayView(data->get_ref<const std::string&>()));
        read.data = parsed ? std::move(*parsed) : std::move(*data);
    }
    return read;
}

} // namespace zuvo
