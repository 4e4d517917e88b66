#pragma once

#include <QtCore/QString>

namespace zuvo {

// The endpoints fixed at build time. Holds no state.
struct ZuvoConfig {
    // Scheme https, the platform's host, path prefix /api (the CMake cache value
    // ZUVO_API_BASE_URL).
    static QString apiBaseUrl();
    // Plain WebSocket on the loopback address, port 8080.
    static QString realtimeUrl();
    // apiBaseUrl() + "/attachments/" + the id in decimal.
    static QString attachmentUrl(qint64 attachmentId);
};

} // namespace zuvo
