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

    explicit HttpAnswerReader(qint64 maxBody) : maxBody_(maxBody) {}

    // Takes the next bytes of the connection; the state after them. Bytes after a complete
    // answer are ignored.
    State feed(QByteArrayView bytes);
    // The connection closed: a body that runs to the close is complete, anything else failed.
    State close();

    State state() const { return state_; }
    int status() const { return status_; }
    // The first value of a header (name case-insensitive); absent when the answer has none.
    std::optional<QByteArray> header(QByteArrayView name) const;
    const QByteArray& body() const { return body_; }

private:
    enum class Phase { head, sized, chunkSize, chunkData, chunkEnd, trailers, untilClose, over };

    State fail();
    State finish();
    // One step of the phase the answer is in: true when the next step can go on with the bytes
    // held, false when it waits for more or the answer is over.
    bool step();
    bool takeHead();
    bool takeSized();
    bool takeChunkSize();
    bool takeChunkData();
    bool takeChunkEnd();
    bool takeTrailer();
    bool readHead(QByteArrayView head);
    bool append(QByteArrayView bytes);
    // Takes a line ended by CRLF from pending_; absent while none is complete.
    std::optional<QByteArray> takeLine(qsizetype limit);

    qint64 maxBody_;
    State state_ = State::reading;
    Phase phase_ = Phase::head;
    QByteArray pending_;
    int status_ = 0;
    QList<QPair<QByteArray, QByteArray>> headers_;
    QByteArray body_;
    qint64 left_ = 0;        // of the sized body or the current chunk
    qsizetype searched_ = 0; // of pending_, for the end of the head
};

} // namespace kit
