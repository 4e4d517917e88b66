// webLinkOf: the link of a print page or a signed file.
#include "core/src/models/web_link.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    const std::optional<QString> link = webLinkOf(*input);
    const Json* url = field(*input, "url");
    FUZZ_CHECK(link.has_value() == (url && url->is_string()));
    return 0;
}
