/*
 * Runs the form validators over tables of inputs and expected results. A validator takes an
 * optional string and returns nothing when it accepts the input, or the message to show when it
 * refuses. expectAll compares that result for each row, so a row fails on a wrong message as well
 * as on a wrong verdict. Validators that take a second argument are wrapped in lambdas to fit the
 * same helper.
 */
#include "ui/src/common/validators.h"

#include <gtest/gtest.h>

#include <vector>

namespace zuvo {
namespace {

using Result = std::optional<QString>;

// An empty optional means different things on the two sides: no input at all in the first field,
// accepted in the second. QString() is a third case, an input that is present but empty.
struct Case {
    std::optional<QString> input;
    Result expected;
};

const QString kPhoneMessage = QStringLiteral(u"اكتب رقم موبايل مصري صحيح");
const QString kEmailMissing = QStringLiteral(u"اكتب البريد الإلكتروني");
const QString kEmailInvalid = QStringLiteral(u"البريد الإلكتروني غير صحيح");

// Takes a function or a lambda. The trace prints "<absent>" for a missing input, which keeps it
// apart from an empty string in a failure.
template <typename Validator> void expectAll(const std::vector<Case>& cases, Validator validator) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input ? c.input->toStdString() : std::string("<absent>"));
        EXPECT_EQ(validator(c.input), c.expected);
    }
}

// The first four rows cover the prefixes 010, 011, 012 and 015. The rest all spell the first
// number, 01012345678, with or without +20 and the leading zero, with separators, or in
// Arabic-Indic digits.
TEST(PhoneField, AcceptsEgyptianMobileNumbers) {
    expectAll(
        {
            {QStringLiteral(u"01012345678"), std::nullopt},
            {QStringLiteral(u"01112345678"), std::nullopt},
            {QStringLiteral(u"01212345678"), std::nullopt},
            {QStringLiteral(u"01512345678"), std::nullopt},
            {QStringLiteral(u"+20 101 234 5678"), std::nullopt},
            {QStringLiteral(u"+20 010 1234 5678"), std::nullopt},
            {QStringLiteral(u"(010) 1234-5678"), std::nullopt},
            {QStringLiteral(u"1012345678"), std::nullopt},
            {QStringLiteral(u"٠١٠١٢٣٤٥٦٧٨"), std::nullopt},
            {QStringLiteral(u"+٢٠ ١٠١ ٢٣٤ ٥٦٧٨"), std::nullopt},
        },
        phoneField);
}

// In order: prefix 013, ten digits, twelve digits, and 0020, which is not read as +20. The next
// row uses Persian digits, which are refused although Arabic-Indic ones are accepted. Empty and
// absent inputs get the same message as a wrong number.
TEST(PhoneField, RefusesOtherNumbers) {
    expectAll(
        {
            {QStringLiteral(u"01312345678"), kPhoneMessage},
            {QStringLiteral(u"0101234567"), kPhoneMessage},
            {QStringLiteral(u"010123456789"), kPhoneMessage},
            {QStringLiteral(u"0020 10 1234 5678"), kPhoneMessage},
            {QStringLiteral(u"۰۱۰۱۲۳۴۵۶۷۸"), kPhoneMessage},
            {QString(), kPhoneMessage},
            {std::nullopt, kPhoneMessage},
        },
        phoneField);
}

// Spaces around the address are ignored, so blanks alone count as missing, but a space or no-break
// space inside makes it invalid. The domain needs a dot with something after it: both
// "user@example" and "user@example." fail.
TEST(EmailField, MessagesAndAcceptance) {
    expectAll(
        {
            {std::nullopt, kEmailMissing},
            {QString(), kEmailMissing},
            {QStringLiteral(u"   "), kEmailMissing},
            {QStringLiteral(u"user@example"), kEmailInvalid},
            {QStringLiteral(u"user@@example.com"), kEmailInvalid},
            {QStringLiteral(u"us er@example.com"), kEmailInvalid},
            {QStringLiteral(u"us\u00A0er@example.com"), kEmailInvalid},
            {QStringLiteral(u"@example.com"), kEmailInvalid},
            {QStringLiteral(u"user@example."), kEmailInvalid},
            {QStringLiteral(u"  user@example.com  "), std::nullopt},
            {QStringLiteral(u"a.b@mail.example.eg"), std::nullopt},
        },
        emailField);
}

// The lambda is needed because a default argument is lost when a function is passed by pointer.
// The last check gives its own message, which replaces the default one.
TEST(RequiredField, TrimsBeforeChecking) {
    const QString fallback = QStringLiteral(u"هذا الحقل مطلوب");
    expectAll(
        {
            {std::nullopt, fallback},
            {QString(), fallback},
            {QStringLiteral(u"   "), fallback},
            {QStringLiteral(u"  a  "), std::nullopt},
        },
        [](const std::optional<QString>& v) { return requiredField(v); });
    EXPECT_EQ(requiredField(QStringLiteral(u" "), QStringLiteral(u"اكتب كلمة المرور")),
              QStringLiteral(u"اكتب كلمة المرور"));
}

// Only a blank password is refused. One character is enough, since the length rule belongs to new
// passwords.
TEST(FormRules, SignInPassword) {
    const QString message = QStringLiteral(u"اكتب كلمة المرور");
    expectAll({{std::nullopt, message},
               {QString(), message},
               {QStringLiteral(u"    "), message},
               {QStringLiteral(u"x"), std::nullopt}},
              signInPasswordField);
}

// Spaces count and nothing is trimmed: eight spaces pass, while "   abc " has seven characters and
// fails.
TEST(FormRules, NewPasswordCountsAsTyped) {
    const QString message = QStringLiteral(u"كلمة المرور يجب ألا تقل عن 8 أحرف");
    expectAll({{QStringLiteral(u"        "), std::nullopt},
               {QStringLiteral(u"abcd1234"), std::nullopt},
               {QStringLiteral(u"abcdefg"), message},
               {QStringLiteral(u"   abc "), message},
               {std::nullopt, message}},
              newPasswordField);
}

// Trimming comes before counting: " 123456 " passes with six characters, while "12345 " is six as
// typed but five once trimmed.
TEST(FormRules, ResetCodeCountsCharactersAfterConversionAndTrim) {
    const QString message = QStringLiteral(u"الكود 6 أرقام");
    expectAll({{QStringLiteral(u"٠١٢٣٤٥"), std::nullopt},
               {QStringLiteral(u" 123456 "), std::nullopt},
               {QStringLiteral(u"12345 "), message},
               {QStringLiteral(u"1234567"), message},
               {std::nullopt, message}},
              resetCodeField);
}

// Only digits count towards the minimum of eight: "123 4567" has eight characters but seven digits
// and fails. The dashed number passes with fourteen.
TEST(FormRules, FacilityPhoneCountsDigits) {
    const QString message = QStringLiteral(u"اكتب رقم هاتف صحيح");
    expectAll({{QStringLiteral(u"123 4567"), message},
               {QStringLiteral(u"٠١٢٣٤٥٦٧"), std::nullopt},
               {QStringLiteral(u"02-2345-6789-0123"), std::nullopt},
               {QStringLiteral(u"tel 1234567"), message},
               {std::nullopt, message}},
              facilityPhoneField);
}

TEST(FormRules, PasswordConfirmationMustMatchExactly) {
    const QString message = QStringLiteral(u"كلمة المرور غير متطابقة");
    const QString password = QStringLiteral(u"secret 12");
    expectAll(
        {{QStringLiteral(u"secret 12"), std::nullopt},
         {QStringLiteral(u"secret 12 "), message},
         {QStringLiteral(u"Secret 12"), message},
         {std::nullopt, message}},
        [&](const std::optional<QString>& v) { return passwordConfirmationField(v, password); });
    // An absent confirmation counts as empty text, so it matches an empty password, though it
    // failed against "secret 12" above.
    EXPECT_EQ(passwordConfirmationField(std::nullopt, QString()), std::nullopt);
}

} // namespace
} // namespace zuvo
