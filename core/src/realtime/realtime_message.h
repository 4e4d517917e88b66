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

} // namespace zuvo
