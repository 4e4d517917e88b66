// Order::fromJson with its parts and every getter; the quote lines built from its items.
#include "core/src/models/order.h"
#include "core/src/models/order_maps.h"
#include "core/src/models/quote_line.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

// Reads one order and then runs what is derived from it: its getters, the contract and
// prescription kept inside it, and the quote lines made from its items. A refused order ends the
// run before any of these.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    std::optional<Order> order;
    // The input is moved from here, so everything below works on the order alone.
    readsOrRefuses([&] { order = Order::fromJson(std::move(*input)); });
    if (!order)
        return 0;
    checkCopyEqual(*order);
    FUZZ_CHECK(!order->createdAt || order->createdAt->isValid());

    (void)order->isQuoted();
    (void)order->isFinal();
    (void)order->isLab();
    (void)order->hasDeliveryFee();
    for (const OrderAttachment& card : order->insuranceCards())
        FUZZ_CHECK(card.kind == u"insurance");
    (void)order->contractStatus();
    if (order->contract) {
        // Not wrapped in readsOrRefuses: once the order has been accepted, a contract that throws
        // is a finding.
        const OrderContract contract = OrderContract::fromJson(*order->contract);
        checkCopyEqual(contract);
        FUZZ_CHECK(std::isfinite(contract.discountPercent) && std::isfinite(contract.coverPercent));
    }
    if (order->prescription)
        checkCopyEqual(EPrescription::fromJson(*order->prescription));
    if (const auto landmark = order->landmark())
        FUZZ_CHECK(!landmark->isEmpty());
    // Holds one way only: without an address the text must be empty, but an address may still give
    // an empty text.
    FUZZ_CHECK(order->address || order->addressText().isEmpty());
    FUZZ_CHECK(order->address || order->fullAddress().isEmpty());
    // The raw getters may refuse a value of the wrong type, and only so.
    readsOrRefuses([&] { (void)order->updatedBy(); });
    // Each getter gets its own call, so that one refusal does not skip the others.
    readsOrRefuses([&] { (void)order->registeredBy(); });
    readsOrRefuses([&] { (void)order->handedTo(); });
    readsOrRefuses([&] { (void)order->resultDelivery(); });
    // The first three are getters called unwrapped, so a wrong type must not make them throw.
    for (const auto& date : {order->handedOverAt(), order->resultNotifiedAt(), order->readyAt(),
                             order->respondBy, order->quoteExpiresAt, order->scheduledFor})
        FUZZ_CHECK(!date || date->isValid());
    for (const double amount : {order->deliveryFee, order->paidAmount, order->pendingAmount,
                                order->discount, order->companyShare})
        FUZZ_CHECK(std::isfinite(amount));

    QList<QuoteLine> lines;
    for (const OrderItem& item : order->items) {
        lines.append(QuoteLine::fromItem(item));
        // Checks the line just appended, so back() is never taken from an empty list.
        FUZZ_CHECK(lines.back().toJson().is_object());
    }
    (void)quoteTotal(lines, order->deliveryFee);
    (void)quoteProblem(lines);
    return 0;
}
