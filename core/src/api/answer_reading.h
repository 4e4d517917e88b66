#pragma once

// How the API client reads what a server sends: the media type, the body, the cap on its size
// and the start of a long list while it arrives. No network here: each piece takes what arrived.

#include "core/src/api/api_exception.h"
#include "core/src/json/json.h"
#include "core/src/json/json_list.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace zuvo {

// The most bytes of one answer that the client reads. Answers of the web API are a few MB at
// most; anything larger is refused before it is read in full.
inline constexpr qint64 kMaxAnswerBytes = 32 * 1024 * 1024;

// An answer refused for its size (announced or received beyond kMaxAnswerBytes, or a list of
// more than kMaxListElements elements), mapped as an answer whose body is no JSON: the generic
// message (the 401 one and the hook for a 401); statusCode is the status of the refused answer.
class AnswerTooLarge : public ApiException {
public:
    explicit AnswerTooLarge(int status);
    const char* what() const noexcept override { return "answer larger than kMaxAnswerBytes"; }
};

// What arrived for a request that was answered.
struct ReceivedAnswer {
    int status = 0;
    QByteArray bytes;
    QByteArray contentType;

    bool succeeded() const { return status >= 200 && status <= 299; }
};

// application/json, text/json or any +json type, parameters aside.
bool isJsonMediaType(const QByteArray& contentType);

// A JSON answer is decoded; any other body, or JSON that does not parse, stays text. Absent for
// JSON nested deeper than kMaxJsonDepth: no reader could take it apart safely.
std::optional<Json> decodeBody(const QByteArray& bytes, const QByteArray& contentType);

// A 2xx answer as the caller sees it: an object as it is, any other body under "data".
Json successAnswer(Json answer);

// What a 2xx answer gives the caller; throws the generic ApiException for a body that cannot be
// taken apart.
Json answerOf(const ReceivedAnswer& received);

// Reads a 2xx answer into read (what answerOf gives), a long JSON answer's "data" list parsed in
// slices, or first offered whole to readList when given (false: read takes it). What either
// throws is returned, a list too long to read as AnswerTooLarge.
std::exception_ptr readAnswer(const ReceivedAnswer& received, const std::function<void(Json)>& read,
                              const std::function<bool(QByteArrayView)>& readList,
                              const ListPath& sliced = "data");

// An answer's body as it arrives, refused past kMaxAnswerBytes, and the start of its list when
// one is wanted.
class AnswerIntake {
public:
    // Where the start of a long answer's list stands: the bytes up to its last element wanted,
    // and each element's place and length in them.
    struct Head {
        QByteArray text;
        std::vector<std::pair<qsizetype, qsizetype>> spans;
    };

    // headCount: the elements of a long JSON answer's list wanted first (0: none).
    // path: where that list stands in the answer.
    explicit AnswerIntake(std::size_t headCount = 0, ListPath path = "data")
        : headCount_(headCount), wantsHead_(headCount > 0), path_(path) {}

    // Whether an answer announced so long, with this much received and waiting beside what is
    // held, stays within the cap; false once it did not. Makes room for an announced length.
    bool fits(std::optional<qint64> announced, qint64 waiting);
    void append(QByteArrayView bytes) { body_.append(bytes); }
    // The start of the list, once, as soon as it is in: absent while more is needed, and for
    // good when it is not wanted, the answer is short or no JSON, or its list cannot be told
    // apart early.
    std::optional<Head> head(int status, std::optional<qint64> announced,
                             const QByteArray& contentType);
    bool exceeded() const { return exceeded_; }
    qsizetype held() const { return body_.size(); }
    QByteArray take() { return std::move(body_); }

private:
    QByteArray body_;
    std::size_t headCount_;
    bool wantsHead_;
    ListPath path_;
    bool exceeded_ = false;
};

} // namespace zuvo
