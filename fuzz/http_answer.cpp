// HttpAnswerReader, the image loader's reader of HTTP answers: fed whole or in pieces (sizes from
// the first byte), it ends the same way, and never keeps more than its limit.
#include "kit/platform/http_answer.h"
#include "fuzz/fuzz_support.h"

using namespace kit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return 0;
    constexpr qint64 limit = 4096;
    const qsizetype piece = 1 + data[0] % 64;
    const bool closes = data[1] & 1;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 2), qsizetype(size - 2));

    HttpAnswerReader whole(limit);
    whole.feed(bytes);
    HttpAnswerReader pieces(limit);
    for (qsizetype at = 0; at < bytes.size(); at += piece)
        pieces.feed(bytes.sliced(at, qMin(piece, bytes.size() - at)));
    if (closes) {
        whole.close();
        pieces.close();
    }
    FUZZ_CHECK(whole.state() == pieces.state());
    FUZZ_CHECK(whole.body() == pieces.body());
    FUZZ_CHECK(whole.body().size() <= limit);
    if (whole.state() == HttpAnswerReader::State::done) {
        FUZZ_CHECK(whole.status() == pieces.status());
        FUZZ_CHECK(whole.status() >= 200 && whole.status() <= 999);
    } else {
        FUZZ_CHECK(whole.body().isEmpty() || whole.state() == HttpAnswerReader::State::reading);
    }
    return 0;
}
