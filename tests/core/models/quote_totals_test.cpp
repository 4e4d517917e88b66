/*
 * Checks how quoteTotals divides a quote between a contract and the patient. The discount comes
 * off the available lines first, the cover is a percentage of what is left, and the fee stays
 * wholly with the patient.
 */
#include "core/src/models/quote_line.h"

#include <gtest/gtest.h>

#include <optional>

using namespace zuvo;

namespace {

// Fixes the name because only price, quantity and availability matter to these sums.
QuoteLine priced(double price, qint64 quantity = 1, bool available = true) {
    QuoteLine l;
    l.name = QStringLiteral("CBC");
    l.unitPrice = price;
    l.quantity = quantity;
    l.available = available;
    return l;
}

TEST(QuoteTotalsTest, ContractTakesItsShareOfTheLinesOnly) {
    struct Case {
        const char* name;
        QList<QuoteLine> lines;
        double fee;
        std::optional<ContractShare> accepted;
        QuoteTotals expected;
    };
    // Expected values are total, discount, cover and patient amount. In the second case the lines
    // give 150 + 25 × 2 = 200, the total is 230, and the patient pays 230 - 20 - 90 = 120.
    const Case cases[] = {
        {"no contract", {priced(200)}, 30, std::nullopt, {230, 0, 0, 230}},
        // Discount 10 % of 200 = 20; cover 50 % of the 180 left = 90; the fee is never shared.
        {"discount then cover",
         {priced(150), priced(25, 2)},
         30,
         ContractShare{10, 50},
         {230, 20, 90, 120}},
        {"discount alone", {priced(200)}, 0, ContractShare{10, 0}, {200, 20, 0, 180}},
        {"cover alone", {priced(100)}, 20, ContractShare{0, 100}, {120, 0, 100, 20}},
        {"missing percentages count as nothing", {priced(80)}, 10, ContractShare{}, {90, 0, 0, 90}},
        {"an unavailable line is not shared",
         {priced(100), priced(500, 1, false)},
         0,
         ContractShare{50, 0},
         {100, 50, 0, 50}},
        {"no lines: only the fee, unshared", {}, 40, ContractShare{10, 50}, {40, 0, 0, 40}},
        {"no rounding",
         {priced(33.33, 3)},
         0,
         ContractShare{10, 0},
         {99.99, 9.999, 0, 99.99 - 9.999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QuoteTotals got = quoteTotals(c.lines, c.fee, c.accepted);
        // 33.33 × 3 is not exact in binary, so the comparison allows a few units in the last
        // place.
        EXPECT_DOUBLE_EQ(got.total, c.expected.total);
        EXPECT_DOUBLE_EQ(got.discount, c.expected.discount);
        EXPECT_DOUBLE_EQ(got.cover, c.expected.cover);
        EXPECT_DOUBLE_EQ(got.patientAmount, c.expected.patientAmount);
    }
}

} // namespace
