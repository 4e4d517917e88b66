#pragma once

#include "core/src/json/json.h"

#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include <exception>
#include <optional>
#include <string>

namespace zuvo {

// Field name -> that field's first error message, in the order the server listed the fields.
using FieldErrors = QList<QPair<QString, QString>>;

// A failure of the HTTP client: no answer at all, or an answer outside 200-299.
struct TransportError {
    std::optional<int> status; // absent when no answer came
    Json body;                 // the decoded answer body; a body that is not JSON is its text
};

// The system's one error type for web API failures; message is Arabic and fit to show.
class ApiException : public std::exception {
public:
    // Built directly for a refusal of our own: no status, no code, no field errors.
    explicit ApiException(QString message);
    ApiException(QString message, std::optional<int> statusCode, std::optional<QString> code,
                 FieldErrors errors);

    static ApiException fromTransportError(const TransportError& failure);
    // The text shown for any failure that carries no message of its own.
    static QString genericMessage();

    const QString& message() const { return message_; }
    const std::optional<int>& statusCode() const { return statusCode_; }
    const std::optional<QString>& code() const { return code_; }
    const FieldErrors& errors() const { return errors_; }
    // The first message of one field, absent when the server named no error for it.
    std::optional<QString> errorFor(const QString& field) const;

    const char* what() const noexcept override { return what_.c_str(); }

private:
    QString message_;
    std::optional<int> statusCode_;
    std::optional<QString> code_;
    FieldErrors errors_;
    std::string what_;
};

} // namespace zuvo
