#pragma once

#include "kit/platform/http_answer.h"

#include <QCoro/QCoroTask>

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QUrl>

#include <chrono>
#include <optional>
#include <stop_token>

namespace kit {

using RequestHeaders = QList<QPair<QByteArray, QByteArray>>;

// The longest one fetch may take, from connecting to the last byte, however steadily its bytes
// come.
inline constexpr std::chrono::milliseconds kFetchDeadline{120'000};

// One HTTP/1.1 GET over a connection of its own, carrying exactly the given headers beside
// Host and Connection: close. Qt's HTTP stack is not used: it adds a language header of its own
// that such requests must not carry. Redirects are not followed. The answer as read, whatever its
// status; absent when the connection fails, stays silent for `silence` (connecting or reading
// alike), is not over by `deadline`, or the answer is malformed or its body over maxBody. A stop
// requested through stop closes the connection and ends the fetch as failed, on the next turn of
// the event loop.
QCoro::Task<std::optional<HttpAnswerReader>>
httpGet(QUrl url, RequestHeaders headers, qint64 maxBody, std::chrono::milliseconds silence,
        std::chrono::milliseconds deadline = kFetchDeadline, std::stop_token stop = {});

} // namespace kit
