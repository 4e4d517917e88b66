/*
 * Serves endpoint strings from compile-time literals; attachment addresses extend the API base.
 */
#include "core/src/zuvo_config.h"

namespace zuvo {

QString ZuvoConfig::apiBaseUrl() {
    // The macro must expand to a quoted literal.
    return QStringLiteral(ZUVO_API_BASE_URL);
}

QString ZuvoConfig::realtimeUrl() {
    return QStringLiteral("ws://127.0.0.1:8080");
}

QString ZuvoConfig::attachmentUrl(qint64 attachmentId) {
    // A base ending in a slash would double it.
    return apiBaseUrl() + QStringLiteral("/attachments/") + QString::number(attachmentId);
}

} // namespace zuvo
