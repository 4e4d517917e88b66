// ApiException::fromTransportError: an answer's status and body into the one error type. The
// first two bytes choose the status, the third whether the body is sent as JSON.
#include "core/src/api/api_exception.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3)
        return 0;
    const int status = 100 + (data[0] << 8 | data[1]) % 500;
    const bool asJson = data[2] & 1;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));

    // As the client decodes a body: JSON when sent as JSON and it parses, else its text.
    std::optional<Json> parsed = asJson ? parseJson(bytes) : std::nullopt;
    const Json body = parsed ? std::move(*parsed) : Json(QString::fromUtf8(bytes).toStdString());
    const ApiException error = ApiException::fromTransportError({status, body});

    FUZZ_CHECK(!error.message().isEmpty());
    FUZZ_CHECK(error.statusCode() == status);
    FUZZ_CHECK(body.is_object() || (!error.code() && error.errors().isEmpty()));
    if (status == 401)
        FUZZ_CHECK(error.message() == QStringLiteral(u"انتهت الجلسة. سجّل الدخول مجددًا."));
    else if (!error.errors().isEmpty() && !error.errors().front().second.isEmpty())
        FUZZ_CHECK(error.message() == error.errors().front().second);
    for (const auto& [name, message] : error.errors())
        FUZZ_CHECK(error.errorFor(name).has_value());

    const ApiException none = ApiException::fromTransportError({std::nullopt, body});
    FUZZ_CHECK(!none.statusCode() && !none.message().isEmpty() && none.errors().isEmpty());
    return 0;
}
