#include "core/src/api/answer_reading.h"

#include "core/src/api/form_data.h"

namespace zuvo {

namespace {

// Answers this long have their "data" list parsed in slices.
constexpr qsizetype kSlicedAnswerBytes = 64 * 1024;

// The start of a long answer's list looked for while it arrives: past this much, the elements
// wanted are too long to be worth showing first.
constexpr qsizetype kMaxHeadBytes = 1024 * 1024;

} // namespace

// Mapped as an answer whose body is no JSON: the generic message, or the 401 one.
AnswerTooLarge::AnswerTooLarge(int status)
    : ApiException(ApiException::fromTransportError({status, Json()})) {}

bool isJsonMediaType(const QByteArray& contentType) {
    const auto type = parseMediaType(QString::fromLatin1(contentType));
    if (!type)
        return false;
    const qsizetype semicolon = type->indexOf(';');
    const QByteArray essence = semicolon < 0 ? *type : type->first(semicolon);
    return essence == "application/json" || essence == "text/json" || essence.endsWith("+json");
}

std::optional<Json> decodeBody(const QByteArray& bytes, const QByteArray& contentType) {
    if (!bytes.isEmpty() && isJsonMediaType(contentType)) {
        if (auto value = parseJson(bytes))
            return std::move(*value);
        if (nestsTooDeep(bytes))
            return std::nullopt;
    }
    return Json(QString::fromUtf8(bytes).toStdString());
}

Json successAnswer(Json answer) {
    if (answer.is_object())
        return answer;
    Json wrapped = Json::object();
    wrapped["data"] = std::move(answer);
    return wrapped;
}

Json answerOf(const ReceivedAnswer& received) {
    std::optional<Json> body = decodeBody(received.bytes, received.contentType);
    if (!body)
        throw ApiException(ApiException::genericMessage(), received.status, std::nullopt, {});
    return successAnswer(std::move(*body));
}

std::exception_ptr readAnswer(const ReceivedAnswer& received, const std::function<void(Json)>& read,
                              const std::function<bool(QByteArrayView)>& readList,
                              const ListPath& sliced) {
    try {
        // A long list is parsed a slice at a time on the pool: the same answer, sooner.
        if (received.bytes.size() >= kSlicedAnswerBytes && isJsonMediaType(received.contentType)) {
            // The list's records read as they are parsed; a text that readList cannot take
            // apart would not parse in slices either.
            if (readList) {
                if (readList(received.bytes))
                    return nullptr;
            } else if (std::optional<Json> answer = parseListInSlices(received.bytes, sliced)) {
                read(std::move(*answer));
                return nullptr;
            }
        }
        read(answerOf(received));
        return nullptr;
    } catch (const ListTooLong&) {
        return std::make_exception_ptr(AnswerTooLarge(received.status));
    } catch (...) {
        return std::current_exception();
    }
}

bool AnswerIntake::fits(std::optional<qint64> announced, qint64 waiting) {
    if (exceeded_)
        return false;
    if ((announced && *announced > kMaxAnswerBytes) || body_.size() + waiting > kMaxAnswerBytes) {
        exceeded_ = true;
        return false;
    }
    if (announced && *announced > body_.capacity())
        body_.reserve(*announced);
    return true;
}

std::optional<AnswerIntake::Head> AnswerIntake::head(int status, std::optional<qint64> announced,
                                                     const QByteArray& contentType) {
    if (!wantsHead_)
        return std::nullopt;
    // A short answer is read whole as soon as it is in.
    if (status < 200 || status > 299 || (announced && *announced < kSlicedAnswerBytes) ||
        !isJsonMediaType(contentType)) {
        wantsHead_ = false;
        return std::nullopt;
    }
    const ListStart start = listStart(body_, path_, headCount_);
    if (start.state == ListStart::More && body_.size() <= kMaxHeadBytes)
        return std::nullopt;
    wantsHead_ = false;
    if (start.state != ListStart::Found || start.elements.empty())
        return std::nullopt;
    Head found;
    found.spans.reserve(start.elements.size());
    for (const QByteArrayView element : start.elements)
        found.spans.emplace_back(element.data() - body_.constData(), element.size());
    found.text = body_.first(found.spans.back().first + found.spans.back().second);
    return found;
}

} // namespace zuvo
