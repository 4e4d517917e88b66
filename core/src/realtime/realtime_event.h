#pragma once

#include "core/src/json/json.h"

#include <QtCore/QString>

namespace zuvo {

// One event received on a channel.
struct RealtimeEvent {
    QString event;   // such as "message.sent"
    QString channel; // the caller's name of the channel, without "private-"
    // The event's data: parsed when it came as JSON text, else as it came.
    Json data;

    bool operator==(const RealtimeEvent&) const = default;
};

} // namespace zuvo
