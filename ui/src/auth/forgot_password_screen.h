#pragma once

#include "ui/src/common/form_field.h"
#include "ui/src/common/screen_page.h"

#include <qcoro/qcorotask.h>

#include <QtCore/QPointer>

namespace kit {
class ProviderContainer;
class Router;
} // namespace kit

class QLabel;
class QPushButton;

namespace zuvo {

class BusyButton;

// Password recovery: the e-mail first, then, once a code was requested, the code and the new
// password. A request that runs blocks the buttons, so a code or a reset is sent once. After a
// reset the page closes and the message stays on the window's bar.
class ForgotPasswordScreen : public ScreenPage {
    Q_OBJECT

public:
    ForgotPasswordScreen(kit::ProviderContainer& container, const kit::PageContext& page,
                         QWidget* parent = nullptr);

    // True once a code was requested.
    bool codeSent() const { return codeSent_; }

private:
    QCoro::Task<> requestCode();
    QCoro::Task<> reset();
    void showCodeStep();
    void setRunning(bool running);

    kit::ProviderContainer& container_;
    QPointer<kit::Router> router_;
    FormFields form_;
    QLabel* explanation_;
    FormField* email_;
    FormField* code_;
    FormField* password_;
    BusyButton* submit_;
    QPushButton* resend_;
    bool codeSent_ = false;
    bool running_ = false;
};

} // namespace zuvo
