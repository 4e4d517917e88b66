// The money answers: payments, payment accounts, services, the facility's record as the money
// screens read it, and the contracts.
#include "core/src/json/record_reader.h"
#include "core/src/models/contract.h"
#include "core/src/models/money_records.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    // The rows as the repository hands them over; a list of another shape is refused there.
    std::vector<Json> rows;
    if (readsOrRefuses([&] { rows = objectList(*input, "data"); })) {
        const QList<IncomingPayment> payments = paymentsOf(rows);
        checkCopyEqual(payments);
        for (const IncomingPayment& p : payments)
            FUZZ_CHECK(!p.amount || std::isfinite(*p.amount));
        const QList<PaymentAccount> accounts = paymentAccountsOf(rows);
        checkCopyEqual(accounts);
        for (const PaymentAccount& a : accounts)
            // An account sent without a kind has none to show (other), whatever its editor starts
            // from.
            FUZZ_CHECK(a.kind == PaymentKind::other || a.kind == paymentKindOf(a.kindText));
        const QList<PricedService> services = servicesOf(rows);
        checkCopyEqual(services);
        for (const PricedService& s : services)
            FUZZ_CHECK(!s.price || std::isfinite(*s.price));
    }
    const int share = depositShare(*input);
    const QList<int> choices = depositChoices(share);
    FUZZ_CHECK(choices.contains(share) && std::is_sorted(choices.begin(), choices.end()));
    const FacilityMoneyProfile profile = moneyProfileOf(*input);
    FUZZ_CHECK(profile.depositShare == share && profile.hasPosition == hasPosition(*input));
    std::optional<QList<Contract>> contracts;
    if (readsOrRefuses([&] { contracts = contractsOf(*input); })) {
        checkCopyEqual(*contracts);
        for (const Contract& c : *contracts)
            FUZZ_CHECK(std::isfinite(c.balance) && std::isfinite(c.discountValue));
    }
    return 0;
}
