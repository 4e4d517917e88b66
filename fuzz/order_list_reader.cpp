// A long list of orders read a slice at a time from its text (readListInSlices, then the page's
// and the deliveries' fromList) gives what the whole text's parse, read in order, gives: the same
// records or the same error.
#include "core/src/json/json_list.h"
#include "core/src/models/deliveries.h"
#include "core/src/models/order.h"
#include "core/src/models/paged.h"
#include "fuzz/fuzz_support.h"

#include <string>
#include <variant>

using namespace zuvo;
using namespace zuvo::fuzz;

namespace {

// The record read, or the message of the RecordError that refused it.
template <class T, class Read> std::variant<T, std::string> outcome(Read&& read) {
    try {
        return read();
    } catch (const RecordError& e) {
        return std::string(e.what());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView text(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<ListRead<UnsettledOrder>> list =
        readListInSlices<UnsettledOrder>(text, "data", OrderListReader());
    if (!list)
        return 0;
    const std::optional<Json> whole = parseJson(text);
    FUZZ_CHECK(whole);
    FUZZ_CHECK(
        (outcome<Paged<Order>>([&] { return Paged<Order>::fromList(settled(*list)); }) ==
         outcome<Paged<Order>>([&] { return Paged<Order>::fromJson(*whole, Order::fromJson); })));
    FUZZ_CHECK((outcome<Deliveries>([&] { return Deliveries::fromList(settled(*list)); }) ==
                outcome<Deliveries>([&] { return Deliveries::fromJson(*whole); })));
    return 0;
}
