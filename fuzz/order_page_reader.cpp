// Paged::fromJson of an order list answer.
#include "core/src/models/order.h"
#include "core/src/models/paged.h"
#include "fuzz/fuzz_support.h"

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<Paged<Order>> page;
    // The input is moved into the reader and must not be used afterwards. The returned bool is
    // ignored, as an empty page already tells of a refusal.
    readsOrRefuses([&] { page = Paged<Order>::fromJson(std::move(*input), Order::fromJson); });
    if (!page)
        return 0;
    checkCopyEqual(*page);
    FUZZ_CHECK(!page->meta || page->meta->is_object());
    // Page numbers need a meta; one without them passes.
    FUZZ_CHECK(page->meta || (!page->currentPage && !page->lastPage));
    return 0;
}
