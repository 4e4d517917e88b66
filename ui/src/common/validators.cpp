/*
 * Checks form fields one at a time and answers with nothing or with the message to show. The phone
 * checks first reduce the text to ASCII digits, so separators do not matter, while passwords are
 * compared and counted exactly as typed.
 */
#include "ui/src/common/validators.h"

#include <QtCore/QRegularExpression>

namespace zuvo {

namespace {

// Drops whatever is not a digit after asciiDigits, a plus sign, blanks and dashes included: "+20
// 10-12" becomes "201012".
QString onlyAsciiDigits(const QString& text) {
    QString digits;
    for (QChar c : asciiDigits(text)) {
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

} // namespace

std::optional<QString> requiredField(const std::optional<QString>& value, const QString& message) {
    // Text of blanks alone counts as empty.
    if (value && !value->trimmed().isEmpty())
        return std::nullopt;
    return message;
}

std::optional<QString> phoneField(const std::optional<QString>& value) {
    // An optional 20, an optional 0, then 1, one of 0, 1, 2 or 5, and eight digits. So 11 digits
    // starting 010 and 12 starting 2010 both pass, while 0020 in front fails.
    static const QRegularExpression egyptianMobile(QStringLiteral(u"^(20)?0?1[0125]\\d{8}$"));
    if (egyptianMobile.match(onlyAsciiDigits(value.value_or(QString()))).hasMatch())
        return std::nullopt;
    return QStringLiteral(u"اكتب رقم موبايل مصري صحيح");
}

std::optional<QString> emailField(const std::optional<QString>& value) {
    // Unicode properties, so that \s also covers non-ASCII spaces such as U+00A0.
    static const QRegularExpression address(QStringLiteral(u"^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    // Blanks around the address are forgiven; inside it they fail, as does a second @ or a domain
    // without a dot.
    const QString trimmed = value.value_or(QString()).trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral(u"اكتب البريد الإلكتروني");
    if (!address.match(trimmed).hasMatch())
        return QStringLiteral(u"البريد الإلكتروني غير صحيح");
    return std::nullopt;
}

std::optional<QString> signInPasswordField(const std::optional<QString>& value) {
    return requiredField(value, QStringLiteral(u"اكتب كلمة المرور"));
}

// size() counts UTF-16 units, so an emoji outside the basic plane counts as two.
std::optional<QString> newPasswordField(const std::optional<QString>& value) {
    // Counted as typed: spaces are part of a password.
    if (value.value_or(QString()).size() >= 8)
        return std::nullopt;
    return QStringLiteral(u"كلمة المرور يجب ألا تقل عن 8 أحرف");
}

std::optional<QString> resetCodeField(const std::optional<QString>& value) {
    // Trimmed first, so blanks pasted around the code do not count towards the 6.
    if (asciiDigits(value.value_or(QString())).trimmed().size() == 6)
        return std::nullopt;
    return QStringLiteral(u"الكود 6 أرقام");
}

std::optional<QString> facilityPhoneField(const std::optional<QString>& value) {
    // Only digits count and there is no upper limit: "02-123 456" has 8 and passes.
    if (onlyAsciiDigits(value.value_or(QString())).size() >= 8)
        return std::nullopt;
    return QStringLiteral(u"اكتب رقم هاتف صحيح");
}

std::optional<QString> passwordConfirmationField(const std::optional<QString>& value,
                                                 const QString& password) {
    // An absent confirmation matches an empty password; refusing the empty password is left to
    // newPasswordField.
    if (value.value_or(QString()) == password)
        return std::nullopt;
    return QStringLiteral(u"كلمة المرور غير متطابقة");
}

} // namespace zuvo
