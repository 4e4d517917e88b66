// The one JSON parse of answers: only texts that nest too deep are refused beyond what the JSON
// grammar refuses, and what parses is written as a text that parses to the same value.
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<Json> value = parseJson(text);
    const bool tooDeep = nestsTooDeep(text);
    if (tooDeep)
        FUZZ_CHECK(!value);
    else
        FUZZ_CHECK(value.has_value() == Json::accept(data, data + size));
    if (value) {
        const QByteArray written = dumpJson(*value);
        const std::optional<Json> again = parseJson(written);
        FUZZ_CHECK(again && *again == *value && dumpJson(*again) == written);
    }
    return 0;
}
