#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QList>
#include <QtCore/QPair>

#include <optional>

namespace kit {

// Reads one HTTP/1.1 answer as its bytes arrive: the status line and headers, then a body sized
// by Content-Length, sent in chunks, or ended by the close of the connection. Interim 1xx
// answers are skipped. Anything malformed, a head over 64 KiB or a body over maxBody fails it.
class HttpAnswerReader {
public:
    enum class State { reading, done, failed };

    explicit HttpAnswerReader(qint64 maxBody) : m_maxBody(maxBody) {}

    // Takes the next bytes of the connection; the state after them. Bytes after a complete
    // answer are ignored.
    State feed(QByteArrayView bytes);
    // The connection closed: a body that runs to the close is complete, anything else failed.
    State close();

    State state() const { return m_state; }
    int status() const { return m_status; }
    // The first value of a header (name case-insensitive); absent when the answer has none.
    std::optional<QByteArray> header(QByteArrayView name) const;
    const QByteArray& body() const { return m_body; }

private:
    enum class Phase { head, sized, chunkSize, chunkData, chunkEnd, trailers, untilClose, over };

    State fail();
    State finish();
    bool readHead(QByteArrayView head);
    bool append(QByteArrayView bytes);
    // Takes a line ended by CRLF from m_pending; absent while none is complete.
    std::optional<QByteArray> takeLine(qsizetype limit);

    qint64 m_maxBody;
    State m_state = State::reading;
    Phase m_phase = Phase::head;
    QByteArray m_pending;
    int m_status = 0;
    QList<QPair<QByteArray, QByteArray>> m_headers;
    QByteArray m_body;
    qint64 m_left = 0;        // of the sized body or the current chunk
    qsizetype m_searched = 0; // of m_pending, for the end of the head
};

} // namespace kit
