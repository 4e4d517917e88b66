#pragma once

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;

namespace zuvo {

// Absent when the text is acceptable, else the message for under the field.
using FieldValidator = std::function<std::optional<QString>(const QString& text)>;

struct FieldOptions {
    QString key;              // the field's name in requests; server field errors arrive under it
    QString label;            // shown above the input
    QString icon;             // Material icon in front of the text; none when empty
    QString hint;             // placeholder inside the empty input
    bool leftToRight = false; // e-mails, phones, codes and passwords
    bool obscured = false;    // password echo
    bool visibilityToggle = false;      // with obscured: an eye button at the end shows the text
    int maxLength = 0;                  // 0: no limit
    bool counter = false;               // with maxLength: "n/max" under the field
    bool numeric = false;               // digits-only keyboard hint
    bool amount = false;                // a decimal amount: number keyboard, starts at the start
    QString suffix;                     // muted text inside the end of the input ("ج.م")
    std::function<bool(QChar)> accepts; // when set, other typed or pasted characters are dropped
    FieldValidator validator;           // none: always valid
};

// One labelled line input of a form with its message line. Messages change only when the form
// is validated or the server's errors are applied, never while the user types. The input's
// paragraph runs in the field's direction (right to left unless leftToRight) whatever is typed,
// so "T4 حر" reads in the order it was typed.
class FormField : public QWidget {
    Q_OBJECT
public:
    explicit FormField(FieldOptions options, QWidget* parent = nullptr);

    QString key() const { return options_.key; }
    QString text() const;
    void setText(const QString& text);

    // Runs the server's message for this field, if any, else the validator; shows the result
    // under the field (or clears it). True when the field is acceptable.
    bool validate();
    // The message under the field now, if any.
    std::optional<QString> error() const { return error_; }

    // The server's message for this field: shown at once and returned by validate() until it
    // is cleared with nullopt (clearing also removes it from under the field).
    void setServerError(const std::optional<QString>& message);

    // A muted help line under the field while there is no message; empty hides it.
    void setHelpText(const QString& text);

    bool isTextVisible() const;
    QLineEdit* input() const { return input_; }

Q_SIGNALS:
    void textChanged(const QString& text);
    // Enter pressed in the input.
    void submitted();

private:
    void showMessage(const std::optional<QString>& message);
    void updateBelow();
    void setTextVisible(bool visible);
    void filterTyped(const QString& text);

    FieldOptions options_;
    QLineEdit* input_;
    QLabel* message_;
    QLabel* counter_;
    QWidget* below_;
    QAction* toggle_ = nullptr;
    QString help_;
    std::optional<QString> error_;
    std::optional<QString> serverError_;
};

// The fields of one form: validated together (each shows its message at once) and given the
// server's per-field errors by key.
class FormFields {
public:
    void add(FormField* field);
    // Another input that validates itself and shows its own messages (a picker).
    void addCheck(std::function<bool()> check);

    FormField* field(const QString& key) const;

    // Validates every field and check; true when all pass.
    bool validate();
    // Stores each message on the field of its key, then validates again.
    void applyServerErrors(const QMap<QString, QString>& errors);
    void clearServerErrors();

private:
    std::vector<QPointer<FormField>> fields_;
    std::vector<std::function<bool()>> checks_;
};

} // namespace zuvo
