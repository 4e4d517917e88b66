// How the API client reads an answer: its media type, its body decoded and made the caller's
// answer, read in slices or whole, and taken in piece by piece with the start of its list found
// while it arrives. The input: a content type up to the first newline, then the body.
#include "core/src/api/answer_reading.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView input(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QByteArray contentType =
        newline < 0 ? QByteArray("application/json") : input.first(newline).toByteArray();
    const QByteArray body = (newline < 0 ? input : input.sliced(newline + 1)).toByteArray();

    const bool json = isJsonMediaType(contentType);
    const std::optional<Json> decoded = decodeBody(body, contentType);
    if (!json || body.isEmpty())
        FUZZ_CHECK(decoded && decoded->is_string());
    const ReceivedAnswer received{200, body, contentType};
    std::optional<Json> answer;
    try {
        answer = answerOf(received);
        FUZZ_CHECK(answer->is_object());
        FUZZ_CHECK(decoded.has_value());
        FUZZ_CHECK(*answer == successAnswer(*decoded));
    } catch (const ApiException&) {
        FUZZ_CHECK(!decoded.has_value());
    }

    // Read as a pool read reads it: what answerOf gives, or the same failure.
    std::optional<Json> read;
    const std::exception_ptr failure =
        readAnswer(received, [&read](Json value) { read = std::move(value); }, {});
    FUZZ_CHECK(!failure == answer.has_value());
    if (answer)
        FUZZ_CHECK(read == answer);

    // Taken in pieces whose lengths the body's own bytes give, with the start of its list wanted.
    AnswerIntake intake(2);
    std::optional<AnswerIntake::Head> head;
    for (qsizetype at = 0; at < body.size();) {
        const qsizetype piece = 1 + quint8(body[at]) % 64;
        const QByteArrayView chunk = QByteArrayView(body).sliced(at, qMin(piece, body.size() - at));
        FUZZ_CHECK(intake.fits(std::nullopt, chunk.size()));
        intake.append(chunk);
        at += chunk.size();
        if (!head)
            head = intake.head(200, std::nullopt, contentType);
    }
    FUZZ_CHECK(!intake.exceeded());
    FUZZ_CHECK(!intake.fits(kMaxAnswerBytes + 1, 0));
    FUZZ_CHECK(intake.exceeded());
    const QByteArray whole = intake.take();
    FUZZ_CHECK(whole == body);
    if (head) {
        FUZZ_CHECK(json && !head->spans.empty() && head->spans.size() <= 2);
        FUZZ_CHECK(body.startsWith(head->text));
        // Each element stands in the text where the whole list read finds it.
        std::optional<ListInText> list;
        try {
            list = findList(body, "data");
        } catch (const ListTooLong&) {
        }
        if (list) {
            FUZZ_CHECK(list->elements.size() >= head->spans.size());
            for (std::size_t i = 0; i < head->spans.size(); ++i) {
                const auto [at, length] = head->spans[i];
                FUZZ_CHECK(list->elements[i].data() - body.constData() == at);
                FUZZ_CHECK(list->elements[i].size() == length);
            }
        }
    }
    return 0;
}
