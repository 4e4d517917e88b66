/*
 * Checks how text typed into a field becomes a number. Digits are converted and blanks trimmed
 * first, then the text is read as a decimal, a whole number or a percentage, and a text that does
 * not fit gives no value instead of a guess. Most tests walk a table of inputs and results; the
 * mode that leaves digits as typed is checked beside the default one.
 */
#include "core/src/fmt/typed_number.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zuvo {
namespace {

using namespace Qt::StringLiterals;

// Persian digits and the Arabic decimal separator must come through unchanged. That is why a text
// such as ١٢٫٥ is still refused as a number later: only its digits become ASCII.
TEST(AsciiDigits, ConvertsOnlyArabicIndicDigits) {
    const std::vector<std::pair<QString, QString>> cases = {
        {u"٠١٢٣٤٥٦٧٨٩"_s, u"0123456789"_s},
        {u"abc XYZ 12"_s, u"abc XYZ 12"_s},
        {u"۰۱۲۳۴۵۶۷۸۹"_s, u"۰۱۲۳۴۵۶۷۸۹"_s},
        {u"رقم ٤٢ و 7"_s, u"رقم 42 و 7"_s},
        {u"١٢٫٥"_s, u"12٫5"_s},
        {QString(), QString()},
    };
    for (const auto& [input, expected] : cases) {
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(asciiDigits(input), expected);
    }
}

// One typed text with its result in both modes; nullopt means the text is refused. The two differ
// only for texts with Arabic-Indic digits.
struct DecimalCase {
    QString typed;
    std::optional<double> ascii;   // with Digits::Ascii
    std::optional<double> asTyped; // with Digits::AsTyped
};

// A point needs a digit on at least one side: ".5" and "5." are read, "." is not. Exponents,
// hexadecimal and names such as "nan" are refused, though common number parsers take some of them.
TEST(TypedNumber, DecimalIsPlainNotationOnly) {
    const std::vector<DecimalCase> cases = {
        {u"12"_s, 12, 12},
        {u"  12.5 "_s, 12.5, 12.5},
        {u"-3.25"_s, -3.25, -3.25},
        {u"+4"_s, 4, 4},
        {u".5"_s, 0.5, 0.5},
        {u"5."_s, 5, 5},
        {u"007"_s, 7, 7},
        {u"\u00A09\t"_s, 9, 9},
        // Arabic-Indic digits read only when made ASCII; Persian ones never.
        {u"١٢٠"_s, 120, std::nullopt},
        {u"١٢.٥"_s, 12.5, std::nullopt},
        {u"۱۲"_s, std::nullopt, std::nullopt},
        // The Arabic decimal separator and a grouping comma are not a point.
        {u"١٢٫٥"_s, std::nullopt, std::nullopt},
        {u"12٫5"_s, std::nullopt, std::nullopt},
        {u"1,500"_s, std::nullopt, std::nullopt},
        {u"12,5"_s, std::nullopt, std::nullopt},
        {u"1 500"_s, std::nullopt, std::nullopt},
        {u"1e3"_s, std::nullopt, std::nullopt},
        {u"nan"_s, std::nullopt, std::nullopt},
        {u"inf"_s, std::nullopt, std::nullopt},
        {u"0x10"_s, std::nullopt, std::nullopt},
        {u"1.2.3"_s, std::nullopt, std::nullopt},
        {u"."_s, std::nullopt, std::nullopt},
        {u"-"_s, std::nullopt, std::nullopt},
        {u"+-1"_s, std::nullopt, std::nullopt},
        {u"12ج"_s, std::nullopt, std::nullopt},
        {QString(), std::nullopt, std::nullopt},
        {u"   "_s, std::nullopt, std::nullopt},
    };
    for (const DecimalCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Called without a mode, so this also pins Ascii as the default. The expected values are
        // exact in binary, which makes plain equality enough.
        EXPECT_EQ(decimalNumber(c.typed), c.ascii);
        EXPECT_EQ(decimalNumber(c.typed, Digits::AsTyped), c.asTyped);
    }
}

// The largest 64-bit value is read and the next one is refused, not wrapped or clamped. A fraction
// is refused even when it is zero, as in "2.0".
TEST(TypedNumber, WholeTakesDigitsAndASignOnly) {
    const std::vector<std::pair<QString, std::optional<qint64>>> cases = {
        {u"42"_s, 42},
        {u" ٤٢ "_s, 42},
        {u"-7"_s, -7},
        {u"+7"_s, 7},
        {u"0"_s, 0},
        {u"9223372036854775807"_s, Q_INT64_C(9223372036854775807)},
        {u"9223372036854775808"_s, std::nullopt},
        {u"2.0"_s, std::nullopt},
        {u"2.5"_s, std::nullopt},
        {u"٢٫٠"_s, std::nullopt},
        {u"1,000"_s, std::nullopt},
        {u"1 000"_s, std::nullopt},
        {u"+"_s, std::nullopt},
        {u"۴۲"_s, std::nullopt},
        {QString(), std::nullopt},
        {u" "_s, std::nullopt},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(wholeNumber(typed), expected);
    }
    EXPECT_EQ(wholeNumber(u"٤٢"_s, Digits::AsTyped), std::nullopt);
    EXPECT_EQ(wholeNumber(u" 15 "_s, Digits::AsTyped), 15);
}

// Both ends are included. "-0.5" and "100.01" are good decimals and fail on the range alone, while
// "50%" fails because the sign is not part of a number.
TEST(TypedNumber, PercentLiesFromZeroToAHundred) {
    const std::vector<std::pair<QString, std::optional<double>>> cases = {
        {u"0"_s, 0},
        {u"100"_s, 100},
        {u"12.5"_s, 12.5},
        {u"١٥"_s, 15},
        {u"100.01"_s, std::nullopt},
        {u"-0.5"_s, std::nullopt},
        {u"101"_s, std::nullopt},
        {u"50%"_s, std::nullopt},
        {u"١٢٫٥"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(percentNumber(typed), expected);
    }
}

TEST(TypedNumber, AFieldLeftEmptyTakesItsDefaultButBadTextIsRefused) {
    const std::vector<std::pair<QString, std::optional<double>>> cases = {
        {QString(), 0},      {u"  \t"_s, 0},           {u"٢٥٠"_s, 250},
        {u"250.5"_s, 250.5}, {u"abc"_s, std::nullopt}, {u"1,5"_s, std::nullopt},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_EQ(decimalOr(typed, 0), expected);
    }
    // The text is not blank, so the default does not apply: a digit this mode cannot read gives no
    // value, not 0.
    EXPECT_EQ(decimalOr(u"٣"_s, 0, Digits::AsTyped), std::nullopt);
}

TEST(TypedNumber, TypedTextIsTrimmedAndConvertedOnlyWhenAsked) {
    // Only the outer blanks go; the one between the digit groups stays.
    EXPECT_EQ(typedText(u"  ٠١٠ ١٢ "_s), u"010 12"_s);
    EXPECT_EQ(typedText(u"  ٠١٠ "_s, Digits::AsTyped), u"٠١٠"_s);
    EXPECT_TRUE(isBlank(u" \u00A0\n"_s));
    EXPECT_FALSE(isBlank(u" ٠ "_s));
}

} // namespace
} // namespace zuvo
