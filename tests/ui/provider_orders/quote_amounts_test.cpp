/*
 * Checks the two halves of the quote page's amount handling: parseAmount, which turns typed text
 * into a number or nothing, and amountText, which writes a number for a field. The second test
 * feeds the output of one into the other, so the two must stay inverse.
 */
#include "tests/support/core/qt_printers.h"
#include "ui/src/provider_orders/quote_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace zuvo {
namespace {

using namespace Qt::Literals::StringLiterals;
using quote_screen::amountText;
using quote_screen::parseAmount;

TEST(QuoteAmounts, ParseReadsPlainDecimalsInEitherDigitsAndNothingElse) {
    struct Row {
        QString typed;
        std::optional<double> read;
    };
    // Outer spaces are dropped and Arabic-Indic digits are converted, but the decimal mark has to
    // be a dot. Negative numbers and zero parse, so a value says nothing about being an acceptable
    // price.
    const Row rows[] = {
        {u"120"_s, 120},
        {u"  12.5 "_s, 12.5},
        {u"١٢٠"_s, 120},
        {u"١٢.٥"_s, 12.5},
        {u"-5"_s, -5},
        {u"0"_s, 0},
        {u"1e3"_s, std::nullopt},  // plain decimals only
        {u"١٢٫٥"_s, std::nullopt}, // the Arabic decimal separator
        {u"12,5"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"   "_s, std::nullopt},
        {u"abc"_s, std::nullopt},
        {u"12abc"_s, std::nullopt},
        {u"nan"_s, std::nullopt},
        {u"inf"_s, std::nullopt},
        {u"1e999"_s, std::nullopt},
        {u"۱۲"_s, std::nullopt}, // Persian digits are not converted
    };
    for (const Row& row : rows)
        EXPECT_EQ(parseAmount(row.typed), row.read) << row.typed.toStdString();
}

TEST(QuoteAmounts, MoneyWritesTheShortestPlainText) {
    struct Row {
        double amount;
        QString text;
    };
    const Row rows[] = {
        {12.0, u"12"_s},
        {12.5, u"12.5"_s},
        {0.0, u"0"_s},
        {-0.0, u"0"_s},
        {-5.0, u"-5"_s},
        {0.1 + 0.2, u"0.30000000000000004"_s},
        {1234567.0, u"1234567"_s},
        {0.05, u"0.05"_s},
        {1e20, u"100000000000000000000"_s},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(amountText(row.amount), row.text) << row.amount;
        // Compared without tolerance, which is why 0.1 + 0.2 needs all its digits. Negative zero
        // is written as "0" and comes back as plain zero.
        EXPECT_EQ(parseAmount(amountText(row.amount)), row.amount == 0 ? 0.0 : row.amount)
            << "a prefilled field reads back as the same amount";
    }
}

} // namespace
} // namespace zuvo
