// A list told apart in an answer's text, at the top level or nested in objects: whatever findList
// takes apart parses, whole, to the object it gives with the elements' values put back in its
// list, and the list parsed in slices is the whole text's parse; the start of such a text, cut
// anywhere, gives findList's first elements or waits for more, and the answer those elements make
// alone (headAnswer) holds the whole parse's first elements.
#include "core/src/json/json_list.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>

using namespace zuvo;
using namespace zuvo::fuzz;

namespace {

// The list at path in value, or null when there is none.
const Json* listAt(const Json& value, const ListPath& path) {
    const Json* at = &value;
    for (const std::string_view key : path.keys()) {
        if (!at->is_object() || !at->contains(std::string(key)))
            return nullptr;
        at = &(*at)[std::string(key)];
    }
    return at->is_array() ? at : nullptr;
}

void check(QByteArrayView text, const ListPath& path) {
    const std::optional<ListInText> list = findList(text, path);
    const std::optional<Json> sliced = parseListInSlices(text, path);
    FUZZ_CHECK(!sliced || list);
    if (!list)
        return;
    const std::optional<Json> whole = parseJson(text);
    for (const std::size_t count : {std::size_t(1), std::size_t(3)}) {
        const std::size_t wanted = std::min(count, list->elements.size());
        for (const qsizetype cut :
             {text.size() / 4, text.size() / 2, text.size() - 1, text.size()}) {
            if (cut < 0)
                continue;
            const ListStart start = listStart(text.first(cut), path, count);
            FUZZ_CHECK(start.state != ListStart::Never);
            FUZZ_CHECK(cut < text.size() || start.state == ListStart::Found);
            if (start.state != ListStart::Found)
                continue;
            FUZZ_CHECK(start.elements.size() == wanted);
            for (std::size_t i = 0; i < wanted; ++i)
                FUZZ_CHECK(start.elements[i] == list->elements[i]);
            const std::optional<Json> head = headAnswer(start.elements, path);
            if (!head || !whole)
                continue;
            const Json* first = listAt(*head, path);
            const Json* all = listAt(*whole, path);
            FUZZ_CHECK(first && all && first->size() == wanted);
            for (std::size_t i = 0; i < wanted; ++i)
                FUZZ_CHECK((*first)[i] == (*all)[i]);
        }
    }
    const Json* empty = listAt(list->rest, path);
    FUZZ_CHECK(empty && empty->empty());
    Json rebuilt = list->rest;
    Json* values = &rebuilt;
    for (const std::string_view key : path.keys())
        values = &(*values)[std::string(key)];
    bool parsed = true;
    for (const QByteArrayView element : list->elements) {
        std::optional<Json> value = parseJson(element);
        if (!value) {
            parsed = false;
            break;
        }
        values->push_back(std::move(*value));
    }
    FUZZ_CHECK(parsed == sliced.has_value());
    if (parsed) {
        FUZZ_CHECK(whole && rebuilt == *whole && dumpJson(rebuilt) == dumpJson(*whole));
        FUZZ_CHECK(*sliced == *whole && dumpJson(*sliced) == dumpJson(*whole));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    check(text, "data");
    check(text, {"data", "employees"});
    return 0;
}
