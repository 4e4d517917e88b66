/*
 * Turns the text of a number field into a value, or into nothing when it is not plain notation.
 * Each parser first normalises through typedText, then checks every character itself, and only
 * then hands the ASCII form to std::from_chars, so the accepted syntax is set here and not by the
 * library. No state is kept between calls.
 */
#include "core/src/fmt/typed_number.h"

#include <charconv>
#include <cmath>
#include <string>

namespace zuvo {

namespace {

// Narrower than QChar::isDigit, which also accepts Arabic-Indic digits; with Digits::AsTyped those
// must fail here.
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// The ASCII form of an already checked text; from_chars takes a minus but no plus.
std::string number(const QString& checked) {
    const QString unsigned_ = checked.startsWith(u'+') ? checked.mid(1) : checked;
    return unsigned_.toStdString();
}

} // namespace

QString asciiDigits(const QString& text) {
    QString out = text;
    for (QChar& c : out) {
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
            c = QChar(u'0' + (c.unicode() - 0x0660));
    }
    return out;
}

QString typedText(const QString& text, Digits digits) {
    const QString trimmed = text.trimmed();
    return digits == Digits::Ascii ? asciiDigits(trimmed) : trimmed;
}

bool isBlank(const QString& text) {
    return text.trimmed().isEmpty();
}

std::optional<double> decimalNumber(const QString& text, Digits digits) {
    const QString typed = typedText(text, digits);
    qsizetype i = typed.startsWith(u'+') || typed.startsWith(u'-') ? 1 : 0;
    qsizetype whole = 0;
    qsizetype fraction = 0;
    for (; i < typed.size() && isDigit(typed.at(i)); ++i)
        ++whole;
    if (i < typed.size() && typed.at(i) == u'.') {
        for (++i; i < typed.size() && isDigit(typed.at(i)); ++i)
            ++fraction;
    }
    // Both loops stop at the first character that does not fit: "1,5" stops at 1 of 3 and is
    // refused. The digit count refuses "", "-" and ".", which reach the end without a digit.
    if (i != typed.size() || whole + fraction == 0)
        return std::nullopt;
    const std::string ascii = number(typed);
    double value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Well-formed digits can still be out of range for a double, such as a 1 followed by 400
    // zeros.
    if (error != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> wholeNumber(const QString& text, Digits digits) {
    const QString typed = typedText(text, digits);
    const qsizetype sign = typed.startsWith(u'+') || typed.startsWith(u'-') ? 1 : 0;
    if (typed.size() == sign)
        return std::nullopt;
    for (qsizetype i = sign; i < typed.size(); ++i)
        if (!isDigit(typed.at(i)))
            return std::nullopt;
    const std::string ascii = number(typed);
    qint64 value = 0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // Reached with digits only, so this catches overflow: 9223372036854775807 parses,
    // 9223372036854775808 does not.
    if (error != std::errc() || end != ascii.data() + ascii.size())
        return std::nullopt;
    return value;
}

std::optional<double> percentNumber(const QString& text, Digits digits) {
    const std::optional<double> value = decimalNumber(text, digits);
    if (!value || *value < 0 || *value > 100)
        return std::nullopt;
    return value;
}

std::optional<double> decimalOr(const QString& text, double whenEmpty, Digits digits) {
    // Tested first because decimalNumber returns nothing for blank and malformed text alike.
    if (isBlank(text))
        return whenEmpty;
    return decimalNumber(text, digits);
}

} // namespace zuvo
