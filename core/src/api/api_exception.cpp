/*
 * Builds the exception that callers see for a failed web API request, with a message ready to
 * show. fromTransportError starts from the generic text and lets later sources replace it: the
 * body's "message", then the first field error, then the fixed text for a 401. The one-argument
 * constructor delegates to the full one, which also keeps a UTF-8 copy of the message so that
 * what() can hand out a stable pointer.
 */
#include "core/src/api/api_exception.h"

#include "core/src/json/record_reader.h"

namespace zuvo {

namespace {

QString noConnectionText() {
    return QStringLiteral(u"تعذّر الاتصال بالخادم. تأكد من الإنترنت وحاول مجددًا.");
}
QString sessionEndedText() {
    return QStringLiteral(u"انتهت الجلسة. سجّل الدخول مجددًا.");
}

} // namespace

ApiException::ApiException(QString message) : ApiException(std::move(message), {}, {}, {}) {}

// what_ is made from message_, not from the moved-from parameter, so message_ must stay declared
// before what_ in the class.
ApiException::ApiException(QString message, std::optional<int> statusCode,
                           std::optional<QString> code, FieldErrors errors)
    : message_(std::move(message)), statusCode_(statusCode), code_(std::move(code)),
      errors_(std::move(errors)), what_(message_.toStdString()) {}

std::optional<QString> ApiException::errorFor(const QString& field) const {
    for (const auto& [name, text] : errors_)
        if (name == field)
            return text;
    return std::nullopt;
}

QString ApiException::genericMessage() {
    return QStringLiteral(u"حدثت مشكلة. حاول مرة أخرى.");
}

ApiException ApiException::fromTransportError(const TransportError& failure) {
    if (!failure.status)
        return ApiException(noConnectionText());

    QString message = ApiException::genericMessage();
    std::optional<QString> code;
    FieldErrors errors;
    const Json& body = failure.body;
    if (body.is_object()) {
        // A text of spaces counts: only a missing, non-text or empty message is replaced.
        if (const Json* text = field(body, "message");
            text && text->is_string() && !text->get_ref<const std::string&>().empty())
            message = textForm(*text);
        if (const Json* value = field(body, "code"); value && value->is_string())
            code = textForm(*value);
        if (const Json* fields = field(body, "errors"); fields && fields->is_object()) {
            // A field whose value is not a list, or is an empty one, is skipped: {"name": [],
            // "phone": ["x"]} records only phone, and x becomes the message.
            for (const auto& [name, messages] : fields->items())
                if (messages.is_array() && !messages.empty())
                    errors.append({toQString(name), textForm(messages.front())});
        }
        // The first field's first message; an empty one would leave nothing to show.
        if (!errors.isEmpty() && !errors.front().second.isEmpty())
            message = errors.front().second;
    }
    // Comes last so that it beats whatever the body said; code and field errors are still passed
    // on.
    if (*failure.status == 401)
        message = sessionEndedText();
    return ApiException(std::move(message), failure.status, std::move(code), std::move(errors));
}

} // namespace zuvo
