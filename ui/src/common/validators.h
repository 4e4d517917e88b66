#pragma once

#include "core/src/fmt/typed_number.h"

#include <QtCore/QString>

#include <optional>

namespace zuvo {

// Form validators: absent when the text is acceptable, else the message shown under the field.
// An absent text counts as empty.
std::optional<QString> requiredField(const std::optional<QString>& value,
                                     const QString& message = QStringLiteral(u"هذا الحقل مطلوب"));
std::optional<QString> phoneField(const std::optional<QString>& value);
std::optional<QString> emailField(const std::optional<QString>& value);

// The rules of the sign-in, password-recovery and registration forms.
std::optional<QString> signInPasswordField(const std::optional<QString>& value);
std::optional<QString> newPasswordField(const std::optional<QString>& value);
std::optional<QString> resetCodeField(const std::optional<QString>& value);
std::optional<QString> facilityPhoneField(const std::optional<QString>& value);
std::optional<QString> passwordConfirmationField(const std::optional<QString>& value,
                                                 const QString& password);

} // namespace zuvo
