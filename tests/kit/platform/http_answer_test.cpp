/*
 * Feeds raw HTTP/1.x answers to an incremental reader and checks the state, status and body it
 * ends with. The table covers the ways a body can end, by length, by chunks or by the closing
 * connection, along with malformed and oversized input. Each answer is fed both whole and in
 * single bytes, because a network may split it anywhere and the result must not depend on that.
 */
#include "kit/platform/http_answer.h"

#include <gtest/gtest.h>

namespace kit {
namespace {

using State = HttpAnswerReader::State;

struct Case {
    const char* name;
    QByteArray bytes;
    bool closes; // the connection closes after the bytes
    State state;
    int status;
    QByteArray body;
};

// The answer fed whole, and fed one byte at a time, ends the same way.
TEST(HttpAnswerReader, ReadsEachFramingAndRefusesWhatIsMalformedOrTooLarge) {
    // Chunk sizes are hexadecimal, so the A in the chunked case announces the ten bytes
    // 0123456789, and what follows a semicolon on the size line is not part of the size. The
    // coding name is matched without regard to case. The oversized head never reaches its blank
    // line: 70,000 bytes pass the 65,536 allowed, and the reader has to give up instead of waiting
    // for more.
    const std::vector<Case> cases = {
        {"sized", "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", false, State::done, 200,
         "hello"},
        {"sized, bytes after it ignored", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nhello",
         false, State::done, 200, "he"},
        {"chunked with extension and trailer",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: Chunked\r\n\r\n3;x=1\r\nabc\r\nA\r\n0123456789"
         "\r\n0\r\nX-T: 1\r\n\r\n",
         false, State::done, 200, "abc0123456789"},
        {"until the close", "HTTP/1.0 200 OK\r\nX: y\r\n\r\nall of it", true, State::done, 200,
         "all of it"},
        {"interim answer skipped",
         "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 302 Found\r\n"
         "Location: /x\r\nContent-Length: 0\r\n\r\n",
         false, State::done, 302, ""},
        {"no content", "HTTP/1.1 204 No Content\r\n\r\n", false, State::done, 204, ""},
        {"sized body cut by the close", "HTTP/1.1 200 OK\r\nContent-Length: 9\r\n\r\nhel", true,
         State::failed, 200, ""},
        {"chunked body cut by the close",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "5\r\nab",
         true, State::failed, 200, ""},
        {"head cut by the close", "HTTP/1.1 200 OK\r\nContent-", true, State::failed, 0, ""},
        {"no status line", "hello\r\n\r\n", false, State::failed, 0, ""},
        {"status of two digits", "HTTP/1.1 20 OK\r\n\r\n", false, State::failed, 0, ""},
        {"folded header", "HTTP/1.1 200 OK\r\nX: a\r\n b\r\n\r\n", false, State::failed, 200, ""},
        {"bad length", "HTTP/1.1 200 OK\r\nContent-Length: -1\r\n\r\n", false, State::failed, 200,
         ""},
        {"length over the limit", "HTTP/1.1 200 OK\r\nContent-Length: 17\r\n\r\n", false,
         State::failed, 200, ""},
        {"chunks over the limit",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
         "9\r\n123456789\r\n9\r\n",
         false, State::failed, 200, ""},
        {"body to the close over the limit", "HTTP/1.1 200 OK\r\n\r\n0123456789abcdefg", false,
         State::failed, 200, ""},
        {"chunk size not hex", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", false,
         State::failed, 200, ""},
        {"chunk without its line end",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\naXY", false, State::failed, 200,
         ""},
        {"other coding", "HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip\r\n\r\n", false, State::failed,
         200, ""},
        {"switching protocols", "HTTP/1.1 101 Switching\r\n\r\n", false, State::failed, 101, ""},
        {"head over 64 KiB", "HTTP/1.1 200 OK\r\nX: " + QByteArray(70'000, 'a'), false,
         State::failed, 0, ""},
    };
    // The oversized bodies go just past this limit. A stated length of 17 fails on the head alone,
    // and two chunks of 9 make 18, which fails at the second size line before its data arrives.
    // The body without a length fails at its 17th byte, with no close needed.
    constexpr qint64 limit = 16;
    for (const Case& c : cases) {
        for (const bool byteByByte : {false, true}) {
            HttpAnswerReader reader(limit);
            if (byteByByte) {
                // The view points at the loop variable, so the reader must have copied the byte
                // before feed() returns.
                for (const char byte : c.bytes)
                    reader.feed(QByteArrayView(&byte, 1));
            } else {
                reader.feed(c.bytes);
            }
            // For a body without length or chunks the close is the regular end. For a head, a
            // sized body or a chunked body that is still incomplete it means failure.
            if (c.closes)
                reader.close();
            const char* how = byteByByte ? " (byte by byte)" : "";
            EXPECT_EQ(reader.state(), c.state) << c.name << how;
            if (c.state == State::done) {
                EXPECT_EQ(reader.status(), c.status) << c.name << how;
                EXPECT_EQ(reader.body(), c.body) << c.name << how;
            } else {
                // A failed answer gives no partial body: the three bytes that arrived of the nine
                // promised must not be mistaken for content.
                EXPECT_TRUE(reader.body().isEmpty()) << c.name << how << ": nothing kept";
            }
        }
    }
}

TEST(HttpAnswerReader, HeadersAreFoundWhateverTheirCase) {
    HttpAnswerReader reader(100);
    // The name is sent in lower case and its value has spaces on both sides. The lookup must
    // ignore the case, and the value must come back trimmed.
    reader.feed("HTTP/1.1 302 Found\r\nlocation:  /api/x \r\nContent-Length: 0\r\n\r\n");
    ASSERT_EQ(reader.state(), State::done);
    EXPECT_EQ(reader.header("Location"), QByteArray("/api/x"));
    // An absent header gives no value at all, which a caller can tell from a header that was sent
    // empty.
    EXPECT_EQ(reader.header("Set-Cookie"), std::nullopt);
}

} // namespace
} // namespace kit
