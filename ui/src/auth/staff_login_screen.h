#pragma once

#include "ui/src/common/form_field.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zuvo {

class BusyButton;
class FormField;

struct StaffLoginConfig {
    QString title;
    QString subtitle;
    QString logoVariant;
    QColor accent;
    // Signs in with the two texts as typed; fails with the reason to show.
    std::function<QCoro::Task<>(QString email, QString password)> login;
    QString registerLabel;
    // Opens a page above this one: "/forgot-password" and "/register" (the router's push).
    std::function<void(QString location)> push;
};

// The sign-in page of a staff application: e-mail and password, validated before the sign-in
// action runs; a failure shows with showError and the typed texts stay.
class StaffLoginScreen : public QWidget {
    Q_OBJECT

public:
    explicit StaffLoginScreen(StaffLoginConfig config, QWidget* parent = nullptr);

    // The notice above the fields (the session's error text); absent hides it.
    void setError(std::optional<QString> error);

private:
    // The logo, the title and the subtitle.
    void addHeading(QVBoxLayout* column);
    // The refusal shown above the fields, hidden until there is one.
    void addNotice(QVBoxLayout* column);
    void addFields(QVBoxLayout* column);
    // "نسيت كلمة المرور؟", the sign-in and the registration.
    void addActions(QVBoxLayout* column);
    // Validates, then signs in; the button's spinner shows while a press's submission runs.
    // While one sign-in runs, every other submission (Enter or the button) does nothing.
    QCoro::Task<> submit();

    StaffLoginConfig config_;
    FormFields form_;
    FormField* email_;
    FormField* password_;
    QWidget* notice_;
    QLabel* noticeText_;
    BusyButton* signIn_;
    bool signingIn_ = false;
};

} // namespace zuvo
