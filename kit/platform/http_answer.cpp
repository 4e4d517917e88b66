/*
 * Parses an HTTP answer that arrives in pieces of any size. feed() gathers the bytes in pending_
 * and runs step() until a phase lacks bytes or the answer is over; a phase takes what it needs off
 * the front and chooses the one that follows. The head decides how the body ends: after a stated
 * length, after a chunk of size zero and its trailers, or at the close. Once the state is done or
 * failed, feed() and close() change nothing more.
 */
#include "kit/platform/http_answer.h"

namespace kit {

namespace {

constexpr qsizetype kMaxHead = 64 * 1024;
constexpr qsizetype kMaxChunkLine = 1024;

bool isDigits(QByteArrayView text) {
    if (text.isEmpty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A decimal count without sign or spaces; absent when it is none or too large.
std::optional<qint64> countOf(QByteArrayView text) {
    // Eighteen nines still fit in a qint64, so the sum below cannot overflow. Leading zeros count
    // towards the 18.
    if (!isDigits(text) || text.size() > 18)
        return std::nullopt;
    qint64 count = 0;
    for (const char c : text)
        count = count * 10 + (c - '0');
    return count;
}

// The hexadecimal size at the start of a chunk line, before any extension.
std::optional<qint64> chunkSizeOf(QByteArrayView line) {
    const qsizetype end = line.indexOf(';');
    const QByteArrayView digits = (end < 0 ? line : line.first(end)).trimmed();
    // Fifteen hex digits stay below 2^60, which leaves room for the caller to add the body's size
    // without overflow. "1a;x=y" gives 1 * 16 + 10 = 26.
    if (digits.isEmpty() || digits.size() > 15)
        return std::nullopt;
    qint64 size = 0;
    for (const char c : digits) {
        int value = 0;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else
            return std::nullopt;
        size = size * 16 + value;
    }
    return size;
}

} // namespace

std::optional<QByteArray> HttpAnswerReader::header(QByteArrayView name) const {
    for (const auto& [key, value] : headers_)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

// Drops the partial body, so that it cannot be taken for an answer; status and headers stay as
// they were read.
HttpAnswerReader::State HttpAnswerReader::fail() {
    state_ = State::failed;
    phase_ = Phase::over;
    pending_.clear();
    body_.clear();
    return state_;
}

// Bytes left in pending_ lie beyond the answer and are dropped.
HttpAnswerReader::State HttpAnswerReader::finish() {
    state_ = State::done;
    phase_ = Phase::over;
    pending_.clear();
    return state_;
}

bool HttpAnswerReader::append(QByteArrayView bytes) {
    if (body_.size() + bytes.size() > maxBody_)
        return false;
    body_.append(bytes);
    return true;
}

std::optional<QByteArray> HttpAnswerReader::takeLine(qsizetype limit) {
    const qsizetype end = pending_.indexOf("\r\n");
    // A line over the limit is left in place and reported as absent, like an unfinished one. With
    // its CRLF it holds at least limit + 3 bytes, so the callers' check for more than limit + 2
    // catches it.
    if (end < 0 || end > limit)
        return std::nullopt;
    QByteArray line = pending_.first(end);
    pending_.remove(0, end + 2);
    return line;
}

bool HttpAnswerReader::readHead(QByteArrayView head) {
    // Lines end in CRLF; a lone CR or LF inside one is refused.
    QList<QByteArrayView> lines;
    for (qsizetype at = 0;;) {
        const qsizetype end = head.indexOf("\r\n", at);
        // The head comes without its closing blank line, so the last line has no CRLF and runs to
        // the end.
        lines.append(head.sliced(at, (end < 0 ? head.size() : end) - at));
        if (lines.back().contains('\r') || lines.back().contains('\n'))
            return false;
        if (end < 0)
            break;
        at = end + 2;
    }
    // "HTTP/1.1 200 OK": the version, a space, three digits, then a space or the end.
    const QByteArrayView statusLine = lines.front();
    // "HTTP/1.1 200" is 12 characters: the space at 8, the digits at 9 to 11. The length is tested
    // before any of these is looked at.
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ' ||
        !isDigits(statusLine.sliced(9, 3)) || (statusLine.size() > 12 && statusLine[12] != ' '))
        return false;
    status_ = statusLine.sliced(9, 3).toInt();
    // Headers of an interim answer must not show up in the real one.
    headers_.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // No folded lines, no space before the colon.
        if (colon <= 0 || line.first(colon).contains(' ') || line.first(colon).contains('\t'))
            return false;
        headers_.append(
            {line.first(colon).toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
    }
    return true;
}

HttpAnswerReader::State HttpAnswerReader::close() {
    if (state_ != State::reading)
        return state_;
    if (phase_ == Phase::untilClose)
        return finish();
    return fail();
}

HttpAnswerReader::State HttpAnswerReader::feed(QByteArrayView bytes) {
    if (state_ != State::reading)
        return state_;
    pending_.append(bytes);
    while (state_ == State::reading && step()) {
    }
    return state_;
}

bool HttpAnswerReader::step() {
    switch (phase_) {
    case Phase::head:
        return takeHead();
    case Phase::sized:
        return takeSized();
    case Phase::untilClose:
        if (!append(pending_))
            fail();
        else
            pending_.clear();
        // Everything held has been consumed, so there is nothing to go on with until more arrives
        // or close() finishes the answer.
        return false;
    case Phase::chunkSize:
        return takeChunkSize();
    case Phase::chunkData:
        return takeChunkData();
    case Phase::chunkEnd:
        return takeChunkEnd();
    case Phase::trailers:
        return takeTrailer();
    case Phase::over:
        return false;
    }
    return false;
}

bool HttpAnswerReader::takeHead() {
    // Bytes already searched are not searched again.
    const qsizetype end = pending_.indexOf("\r\n\r\n", qMax<qsizetype>(0, searched_ - 3));
    searched_ = pending_.size();
    if (end < 0 || end > kMaxHead) {
        // The largest head allowed takes kMaxHead + 4 bytes with its mark; more than that without
        // a mark can no longer fit.
        if (end > kMaxHead || pending_.size() > kMaxHead + 4)
            fail();
        return false;
    }
    if (!readHead(QByteArrayView(pending_).first(end))) {
        fail();
        return false;
    }
    pending_.remove(0, end + 4);
    // pending_ now starts at other bytes, so the old position would skip some of them.
    searched_ = 0;
    if (status_ < 200) {
        // 101 would hand the connection to another protocol, and below 100 is no HTTP status. For
        // other interim answers the phase stays head, so the next step parses what follows.
        if (status_ == 101 || status_ < 100) {
            fail();
            return false;
        }
        return true; // an interim answer: the real one follows
    }
    const std::optional<QByteArray> coding = header("Transfer-Encoding");
    const std::optional<QByteArray> length = header("Content-Length");
    // These statuses never carry a body, whatever their headers say.
    if (status_ == 204 || status_ == 304) {
        finish();
        return false;
    }
    if (coding) {
        // Chunked is the one coding decoded here. Together with a length there would be two
        // answers to where the body ends, so that is refused.
        if (coding->trimmed().compare("chunked", Qt::CaseInsensitive) != 0 || length) {
            fail();
            return false;
        }
        phase_ = Phase::chunkSize;
    } else if (length) {
        const std::optional<qint64> count = countOf(*length);
        // Checked once for the whole body, which is why takeSized() appends without a check of its
        // own.
        if (!count || *count > maxBody_) {
            fail();
            return false;
        }
        left_ = *count;
        phase_ = Phase::sized;
    } else {
        phase_ = Phase::untilClose;
    }
    return true;
}

bool HttpAnswerReader::takeSized() {
    const qsizetype take = qsizetype(qMin<qint64>(left_, pending_.size()));
    body_.append(QByteArrayView(pending_).first(take));
    pending_.remove(0, take);
    left_ -= take;
    // A length of 0 finishes in the same feed() as the head, as the step after it takes no bytes
    // and finds nothing left.
    if (left_ == 0)
        finish();
    return false;
}

bool HttpAnswerReader::takeChunkSize() {
    const std::optional<QByteArray> line = takeLine(kMaxChunkLine);
    if (!line) {
        if (pending_.size() > kMaxChunkLine + 2)
            fail();
        return false;
    }
    const std::optional<qint64> size = chunkSizeOf(*line);
    // The whole chunk is weighed before any of it is taken: with maxBody 100 and 90 bytes held, a
    // chunk line of "b" (11) fails at once. takeChunkData() relies on this.
    if (!size || body_.size() + *size > maxBody_) {
        fail();
        return false;
    }
    left_ = *size;
    phase_ = *size == 0 ? Phase::trailers : Phase::chunkData;
    return true;
}

bool HttpAnswerReader::takeChunkData() {
    const qsizetype take = qsizetype(qMin<qint64>(left_, pending_.size()));
    body_.append(QByteArrayView(pending_).first(take));
    pending_.remove(0, take);
    left_ -= take;
    if (left_ > 0)
        return false;
    phase_ = Phase::chunkEnd;
    return true;
}

bool HttpAnswerReader::takeChunkEnd() {
    // The CRLF after the data may itself arrive in two pieces.
    if (pending_.size() < 2)
        return false;
    if (!pending_.startsWith("\r\n")) {
        fail();
        return false;
    }
    pending_.remove(0, 2);
    phase_ = Phase::chunkSize;
    return true;
}

bool HttpAnswerReader::takeTrailer() {
    const std::optional<QByteArray> line = takeLine(kMaxHead);
    if (!line) {
        if (pending_.size() > kMaxHead + 2)
            fail();
        return false;
    }
    // Trailer lines are read and dropped up to an empty one. Without trailers that comes straight
    // after the zero chunk, as in "0\r\n\r\n".
    if (line->isEmpty()) {
        finish();
        return false;
    }
    return true;
}

} // namespace kit
