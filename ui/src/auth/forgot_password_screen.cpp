/*
 * Runs password recovery on one page in two steps. The constructor builds all the fields at once,
 * hides the later ones and gives submit_ the action requestCode(); when that succeeds,
 * showCodeStep() reveals them and points the same button at reset(). Both coroutines share one
 * shape: refuse while running_ is set, validate form_, read the fields, await runChange(), check
 * that the page still exists, and only then touch its widgets. A failed change leaves the current
 * step and its texts as they are.
 */
#include "ui/src/auth/forgot_password_screen.h"

#include "core/src/providers.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/change_step.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/validators.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace zuvo {

ForgotPasswordScreen::ForgotPasswordScreen(kit::ProviderContainer& container,
                                           const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"نسيت كلمة المرور"_s, page, Leading::Back, parent), container_(container),
      router_(page.router) {
    setObjectName(u"forgotPasswordScreen"_s);
    auto* body = new BodyColumn(420, BodyColumn::Scrolling::Yes);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);

    explanation_ = textLabel(u"اكتب بريدك الإلكتروني وسنرسل لك كودًا لتغيير كلمة المرور."_s,
                             u"recoveryExplanation"_s, body);
    column->addWidget(explanation_);

    FieldOptions email;
    email.key = u"email"_s;
    email.label = u"البريد الإلكتروني"_s;
    email.icon = u"alternate_email"_s;
    email.leftToRight = true;
    email.validator = [](const QString& text) { return emailField(text); };
    email_ = new FormField(std::move(email), body);
    email_->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    // Only the e-mail joins the form here. The hidden code and password are added in
    // showCodeStep(), so their validators do not block the first step while the user cannot see
    // them.
    form_.add(email_);
    column->addWidget(email_);

    FieldOptions code;
    code.key = u"code"_s;
    code.label = u"الكود"_s;
    code.icon = u"pin"_s;
    code.leftToRight = true;
    code.numeric = true;
    code.maxLength = 6;
    code.validator = [](const QString& text) { return resetCodeField(text); };
    code_ = new FormField(std::move(code), body);
    code_->hide();
    column->addWidget(code_);

    FieldOptions password;
    password.key = u"password"_s;
    password.label = u"كلمة المرور الجديدة"_s;
    password.icon = u"lock"_s;
    password.leftToRight = true;
    password.obscured = true;
    password.validator = [](const QString& text) { return newPasswordField(text); };
    password_ = new FormField(std::move(password), body);
    password_->hide();
    column->addWidget(password_);

    submit_ = new BusyButton(
        u"أرسل الكود"_s, [this] { return requestCode(); }, std::nullopt, body);
    submit_->setObjectName(u"recoverySubmitButton"_s);
    submit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(submit_);

    resend_ = textButton(u"أعد إرسال الكود"_s, u"resendCodeButton"_s, body);
    resend_->hide();
    // The clicked signal cannot await a task, so the coroutine is detached and runs on by itself.
    connect(resend_, &QPushButton::clicked, this, [this] { kit::detach(requestCode()); });
    column->addWidget(resend_, 0, Qt::AlignHCenter);
    column->addStretch();

    setBody(body);
}

// requestCode() calls this after each successful request. The guard makes the switch happen once;
// without it a later request would add code_ and password_ to form_ again.
void ForgotPasswordScreen::showCodeStep() {
    if (codeSent_)
        return;
    codeSent_ = true;
    explanation_->setText(u"اكتب الكود الذي وصل بريدك الإلكتروني وكلمة المرور الجديدة."_s);
    // There is no way back: another address needs the page opened afresh.
    email_->setEnabled(false);
    form_.add(code_);
    form_.add(password_);
    code_->show();
    password_->show();
    resend_->show();
    submit_->setLabel(u"تغيير كلمة المرور"_s);
    // From here a press runs reset(), and requestCode() is reached only through resend_.
    submit_->setAction([this] { return reset(); });
}

// While one request runs, neither button starts another: a code or a reset is sent once.
void ForgotPasswordScreen::setRunning(bool running) {
    running_ = running;
    resend_->setEnabled(!running);
    // A submit_ that is busy with its own action is left alone. When the request came from resend_
    // instead, submit_ is idle and has to be disabled and enabled here.
    if (!submit_->isBusy())
        submit_->setEnabled(!running);
}

QCoro::Task<> ForgotPasswordScreen::requestCode() {
    if (running_ || !form_.validate())
        co_return;
    // The page can be destroyed while the request is awaited. The pointer then turns null, and
    // using any member after that point would touch a dead object.
    const QPointer<ForgotPasswordScreen> self(this);
    const auto auth = container_.read(authRepositoryProvider);
    const QString email = email_->text().trimmed();
    setRunning(true);
    QCoro::Task<std::optional<Json>> asking = runChange(this, auth->forgotPassword(email), {});
    // An absent result means the change failed. The page then stays on its step with the buttons
    // released, so the user can try again.
    const bool sent = (co_await std::move(asking)).has_value();
    if (!self)
        co_return;
    setRunning(false);
    if (!sent)
        co_return;
    showCodeStep();
    // The same words whether or not the address has an account.
    showInfo(this, u"إن كان البريد الإلكتروني مسجلًا فسيصلك كود خلال دقيقة."_s);
}

QCoro::Task<> ForgotPasswordScreen::reset() {
    if (running_ || !form_.validate())
        co_return;
    const QPointer<ForgotPasswordScreen> self(this);
    const auto auth = container_.read(authRepositoryProvider);
    // The code is trimmed and passed through asciiDigits(), and the e-mail is trimmed, but the
    // password goes out exactly as typed because its spaces may be meant.
    const QString code = asciiDigits(code_->text().trimmed());
    // The field has been disabled since the code step began, so this is still the address for
    // which the code was requested.
    const QString email = email_->text().trimmed();
    const QString password = password_->text();
    setRunning(true);
    QCoro::Task<std::optional<Json>> resetting =
        runChange(this, auth->resetPassword(code, email, password), {});
    const bool reset = (co_await std::move(resetting)).has_value();
    if (!self)
        co_return;
    setRunning(false);
    if (!reset)
        co_return;
    // The bar belongs to the window, so the message stays on the sign-in page.
    showInfo(this, u"تم تغيير كلمة المرور، سجّل الدخول بكلمة المرور الجديدة."_s);
    // The router is held weakly and may be gone by now. The pop comes last because it closes this
    // page, which showInfo() above still takes as its argument.
    if (router_)
        router_->pop();
}

} // namespace zuvo
