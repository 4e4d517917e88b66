// A list told apart in an answer's text: whatever findList takes apart parses, whole, to the
// object it gives with the elements' values put back in its list, and the list parsed in slices
// is the whole text's parse; the start of such a text, cut anywhere, gives findList's first
// elements or waits for more.
#include "core/src/json/json_list.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<ListInText> list = findList(text, "data");
    const std::optional<Json> sliced = parseListInSlices(text, "data");
    FUZZ_CHECK(!sliced || list);
    if (!list)
        return 0;
    for (const std::size_t count : {std::size_t(1), std::size_t(3)}) {
        const std::size_t wanted = std::min(count, list->elements.size());
        for (const qsizetype cut :
             {text.size() / 4, text.size() / 2, text.size() - 1, text.size()}) {
            if (cut < 0)
                continue;
            const ListStart start = listStart(text.first(cut), "data", count);
            FUZZ_CHECK(start.state != ListStart::Never);
            FUZZ_CHECK(cut < text.size() || start.state == ListStart::Found);
            if (start.state != ListStart::Found)
                continue;
            FUZZ_CHECK(start.elements.size() == wanted);
            for (std::size_t i = 0; i < wanted; ++i)
                FUZZ_CHECK(start.elements[i] == list->elements[i]);
        }
    }
    const std::optional<Json> whole = parseJson(text);
    FUZZ_CHECK(list->rest.is_object() && list->rest.contains("data") &&
               list->rest["data"].is_array() && list->rest["data"].empty());
    Json rebuilt = list->rest;
    bool parsed = true;
    for (const QByteArrayView element : list->elements) {
        std::optional<Json> value = parseJson(element);
        if (!value) {
            parsed = false;
            break;
        }
        rebuilt["data"].push_back(std::move(*value));
    }
    FUZZ_CHECK(parsed == sliced.has_value());
    if (parsed) {
        FUZZ_CHECK(whole && rebuilt == *whole && dumpJson(rebuilt) == dumpJson(*whole));
        FUZZ_CHECK(*sliced == *whole && dumpJson(*sliced) == dumpJson(*whole));
    }
    return 0;
}
