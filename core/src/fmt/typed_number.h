#pragma once

#include <QtCore/QString>

#include <optional>

// Numbers that a user types. Every form reads its number fields through these, so that a text
// that does not parse is refused rather than sent as 0 or dropped.

namespace zuvo {

// How a field's digits are read. Most fields take Arabic-Indic digits as ASCII ones; a few read
// the text exactly as typed, so that Arabic-Indic digits do not parse there.
enum class Digits { Ascii, AsTyped };

// The Arabic-Indic digits U+0660..U+0669 become "0".."9"; everything else stays as it is
// (Persian digits U+06F0..U+06F9 and the Arabic decimal separator "٫" included).
QString asciiDigits(const QString& text);

// The text as it is validated, parsed or sent: trimmed, and with Digits::Ascii passed through
// asciiDigits.
QString typedText(const QString& text, Digits digits = Digits::Ascii);

// Nothing but spaces (or nothing) was typed.
bool isBlank(const QString& text);

// Plain decimal notation once typedText is taken: an optional sign and digits with at most one
// point ("12", "-3.5", ".5", "5."). A grouping comma, "٫", an exponent, inner spaces, nan and
// inf do not parse, nor does a blank text.
std::optional<double> decimalNumber(const QString& text, Digits digits = Digits::Ascii);

// An optional sign and digits only; a fraction ("2.0" too) or a value beyond 64 bits does not
// parse, nor does a blank text.
std::optional<qint64> wholeNumber(const QString& text, Digits digits = Digits::Ascii);

// A decimal number from 0 to 100, both included.
std::optional<double> percentNumber(const QString& text, Digits digits = Digits::Ascii);

// A field that may be left empty: whenEmpty for a blank text, else decimalNumber (absent when
// the text does not parse).
std::optional<double> decimalOr(const QString& text, double whenEmpty,
                                Digits digits = Digits::Ascii);

} // namespace zuvo
