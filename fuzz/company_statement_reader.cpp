// CompanyStatement::fromAnswer: a company's statement, read leniently.
#include "core/src/models/company_statement.h"
#include "fuzz/fuzz_support.h"

#include <cmath>

using namespace zuvo;
using namespace zuvo::fuzz;

// Reads the input as a statement and holds it against the same answer: finite amounts, the default
// record when data is no object, and no list longer than the one sent.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<Json> input = jsonOf(data, size);
    if (!input)
        return 0;
    // Lenient throughout: no answer is refused.
    const CompanyStatement statement = CompanyStatement::fromAnswer(*input);
    checkCopyEqual(statement);
    for (const double amount : {statement.owed, statement.paid, statement.balance})
        FUZZ_CHECK(std::isfinite(amount));
    const Json* body = field(*input, "data");
    if (!body || !body->is_object())
        FUZZ_CHECK(statement == CompanyStatement{});
    // No more lines than the lists hold.
    const auto length = [body](std::string_view key) {
        // Counts 0 for a missing list or one of another type, so the statement must then hold no
        // such lines. With three payments sent, three or fewer pass.
        const Json* list = body ? field(*body, key) : nullptr;
        return list && list->is_array() ? qsizetype(list->size()) : 0;
    };
    FUZZ_CHECK(statement.payments.size() <= length("payments"));
    FUZZ_CHECK(statement.orders.size() <= length("orders"));
    return 0;
}
