// The lenient readers of dates and numbers, on the input as a text and as a JSON value.
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

namespace {

void checkValue(const Json& value) {
    if (const auto date = lenientDate(value))
        FUZZ_CHECK(date->isValid());
    const auto number = lenientDouble(value);
    if (number)
        FUZZ_CHECK(std::isfinite(*number));
    if (const auto integer = lenientInt(value)) {
        // Every integer is also a number, of the same value.
        FUZZ_CHECK(number && *number == double(*integer));
    }
    if (value.is_string() || value.is_number())
        FUZZ_CHECK(lenientInt(Json{{"k", value}}, "k") == lenientInt(value));
    // A text read once out of its value gives the same date as the value.
    if (value.is_string())
        FUZZ_CHECK(lenientDate(toQString(value.get_ref<const std::string&>())) ==
                   lenientDate(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    checkValue(Json(text));
    if (const std::optional<Json> value = jsonOf(data, size))
        checkValue(*value);
    return 0;
}
