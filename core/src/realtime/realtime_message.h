#pragma once

#include "core/src/json/json.h"

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>

namespace zuvo {

// The largest message taken from the realtime socket, and so the largest frame: far above any
// event of the service (a few hundred bytes), far below what would stall the UI thread.
inline constexpr qint64 kMaxRealtimeMessageBytes = 1024 * 1024;

// One message of the Pusher Channels format as it came off the socket.
struct RealtimeMessage {
    QString event;   // empty when the message names none
    QString channel; // the wire name ("private-..."); empty when the message names none
    // Parsed when it came as JSON text (within kMaxJsonDepth), else as it came; null when absent.
    Json data;

    bool operator==(const RealtimeMessage&) const = default;
};

// Reads one text message; absent when it is over kMaxRealtimeMessageBytes or not a JSON object.
std::optional<RealtimeMessage> readRealtimeMessage(QByteArrayView utf8);

// Every channel of ours is private: its wire name is this prefix and the caller's name.
inline constexpr QStringView kPrivateChannelPrefix = u"private-";

// What one text message asks of the client.
struct RealtimeStep {
    enum class Kind {
        none,        // nothing: unreadable, a protocol event of no use, or not a channel of ours
        established, // the connection is up: socketId, and activitySeconds when the service says
        ping,
        subscribed, // channel's subscription holds
        refused,    // channel's subscription failed
        event,      // event on channel, with data
    };
    Kind kind = Kind::none;
    QString socketId;
    std::optional<int> activitySeconds; // 1 to 120
    QString channel;                    // the caller's name, without kPrivateChannelPrefix
    QString event;
    Json data;
};
RealtimeStep realtimeStepOf(QByteArrayView utf8);

// The `auth` text of the service's authorisation answer; absent when it holds none.
std::optional<QString> realtimeAuthOf(const Json& answer);

} // namespace zuvo
