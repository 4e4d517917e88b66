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
    for (const auto& [key, value] : m_headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

HttpAnswerReader::State HttpAnswerReader::fail() {
    m_state = State::failed;
    m_phase = Phase::over;
    m_pending.clear();
    m_body.clear();
    return m_state;
}

HttpAnswerReader::State HttpAnswerReader::finish() {
    m_state = State::done;
    m_phase = Phase::over;
    m_pending.clear();
    return m_state;
}

bool HttpAnswerReader::append(QByteArrayView bytes) {
    if (m_body.size() + bytes.size() > m_maxBody)
        return false;
    m_body.append(bytes);
    return true;
}

std::optional<QByteArray> HttpAnswerReader::takeLine(qsizetype limit) {
    const qsizetype end = m_pending.indexOf("\r\n");
    if (end < 0 || end > limit)
        return std::nullopt;
    QByteArray line = m_pending.first(end);
    m_pending.remove(0, end + 2);
    return line;
}

bool HttpAnswerReader::readHead(QByteArrayView head) {
    // Lines end in CRLF; a lone CR or LF inside one is refused.
    QList<QByteArrayView> lines;
    for (qsizetype at = 0;;) {
        const qsizetype end = head.indexOf("\r\n", at);
        lines.append(head.sliced(at, (end < 0 ? head.size() : end) - at));
        if (lines.back().contains('\r') || lines.back().contains('\n'))
            return false;
        if (end < 0)
            break;
        at = end + 2;
    }
    // "HTTP/1.1 200 OK": the version, a space, three digits, then a space or the end.
    const QByteArrayView statusLine = lines.front();
    if (!statusLine.startsWith("HTTP/1.") || statusLine.size() < 12 || statusLine[8] != ' ' ||
        !isDigits(statusLine.sliced(9, 3)) || (statusLine.size() > 12 && statusLine[12] != ' '))
        return false;
    m_status = statusLine.sliced(9, 3).toInt();
    m_headers.clear();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArrayView line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // No folded lines, no space before the colon.
        if (colon <= 0 || line.first(colon).contains(' ') || line.first(colon).contains('\t'))
            return false;
        m_headers.append(
            {line.first(colon).toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
    }
    return true;
}

HttpAnswerReader::State HttpAnswerReader::close() {
    if (m_state != State::reading)
        return m_state;
    if (m_phase == Phase::untilClose)
        return finish();
    return fail();
}

HttpAnswerReader::State HttpAnswerReader::feed(QByteArrayView bytes) {
    if (m_state != State::reading)
        return m_state;
    m_pending.append(bytes);
    while (m_state == State::reading) {
        switch (m_phase) {
        case Phase::head: {
            // Bytes already searched are not searched again.
            const qsizetype end = m_pending.indexOf("\r\n\r\n", qMax<qsizetype>(0, m_searched - 3));
            m_searched = m_pending.size();
            if (end < 0 || end > kMaxHead) {
                if (end > kMaxHead || m_pending.size() > kMaxHead + 4)
                    return fail();
                return m_state;
            }
            if (!readHead(QByteArrayView(m_pending).first(end)))
                return fail();
            m_pending.remove(0, end + 4);
            m_searched = 0;
            if (m_status < 200) {
                if (m_status == 101 || m_status < 100)
                    return fail();
                break; // an interim answer: the real one follows
            }
            const std::optional<QByteArray> coding = header("Transfer-Encoding");
            const std::optional<QByteArray> length = header("Content-Length");
            if (m_status == 204 || m_status == 304)
                return finish();
            if (coding) {
                if (coding->trimmed().compare("chunked", Qt::CaseInsensitive) != 0 || length)
                    return fail();
                m_phase = Phase::chunkSize;
            } else if (length) {
                const std::optional<qint64> count = countOf(*length);
                if (!count || *count > m_maxBody)
                    return fail();
                m_left = *count;
                m_phase = Phase::sized;
            } else {
                m_phase = Phase::untilClose;
            }
            break;
        }
        case Phase::sized: {
            const qsizetype take = qsizetype(qMin<qint64>(m_left, m_pending.size()));
            m_body.append(QByteArrayView(m_pending).first(take));
            m_pending.remove(0, take);
            m_left -= take;
            if (m_left == 0)
                return finish();
            return m_state;
        }
        case Phase::untilClose:
            if (!append(m_pending))
                return fail();
            m_pending.clear();
            return m_state;
        case Phase::chunkSize: {
            const std::optional<QByteArray> line = takeLine(kMaxChunkLine);
            if (!line) {
                if (m_pending.size() > kMaxChunkLine + 2)
                    return fail();
                return m_state;
            }
            const std::optional<qint64> size = chunkSizeOf(*line);
            if (!size || m_body.size() + *size > m_maxBody)
                return fail();
            m_left = *size;
            m_phase = *size == 0 ? Phase::trailers : Phase::chunkData;
            break;
        }
        case Phase::chunkData: {
            const qsizetype take = qsizetype(qMin<qint64>(m_left, m_pending.size()));
            m_body.append(QByteArrayView(m_pending).first(take));
            m_pending.remove(0, take);
            m_left -= take;
            if (m_left > 0)
                return m_state;
            m_phase = Phase::chunkEnd;
            break;
        }
        case Phase::chunkEnd:
            if (m_pending.size() < 2)
                return m_state;
            if (!m_pending.startsWith("\r\n"))
                return fail();
            m_pending.remove(0, 2);
            m_phase = Phase::chunkSize;
            break;
        case Phase::trailers: {
            const std::optional<QByteArray> line = takeLine(kMaxHead);
            if (!line) {
                if (m_pending.size() > kMaxHead + 2)
                    return fail();
                return m_state;
            }
            if (line->isEmpty())
                return finish();
            break;
        }
        case Phase::over:
            return m_state;
        }
    }
    return m_state;
}

} // namespace kit
