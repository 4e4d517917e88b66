/*
 * Builds a sign-in page from a StaffLoginConfig and runs the config's login with the typed texts.
 * The constructor calls the add functions in the order in which their parts appear from top to
 * bottom. Enter in the password field and the sign-in button both end in submit(), where
 * signingIn_ lets one attempt run at a time. Errors take two ways: setError() fills the notice
 * above the fields, while a login that throws is shown through showError(). Nothing here leaves
 * the page after a successful sign-in; that is left to the owner of the config.
 */
#include "ui/src/auth/staff_login_screen.h"

#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/logo.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/validators.h"
#include "ui/src/facility/tinted_box.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>

namespace zuvo {

namespace {

// The text is shown as plain text, so markup in a configured title or subtitle appears literally.
// The label's own font is copied and only its pixel size changes, which keeps the family.
QLabel* centred(const QString& text, const QString& objectName, int pixelSize, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    label->setFont(f);
    return label;
}

// Starts from the widget's own palette so that the other roles survive; WindowText is the role a
// QLabel draws its text with.
void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, colour);
    widget->setPalette(p);
}

} // namespace

// The config is moved into config_, so the body and the add functions must read config_; the
// parameter is left in a moved-from state.
StaffLoginScreen::StaffLoginScreen(StaffLoginConfig config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)) {
    setObjectName(QStringLiteral(u"staffLoginScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* body = new BodyColumn(420, BodyColumn::Scrolling::Yes, this);
    layout->addWidget(body);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(24, 32, 24, 24);
    column->setSpacing(14);

    addHeading(column);
    addNotice(column);
    addFields(column);
    addActions(column);
    column->addStretch();
}

void StaffLoginScreen::addHeading(QVBoxLayout* column) {
    column->addWidget(new ZuvoLogo(config_.logoVariant, 88, this), 0, Qt::AlignHCenter);

    QLabel* title = centred(config_.title, QStringLiteral(u"loginTitle"), 28, this);
    // Taken from the label after centred() has set the 28 pixels, so making it bold does not lose
    // the size.
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    setTextColour(title, Colors::navy);
    column->addWidget(title);

    QLabel* subtitle = centred(config_.subtitle, QStringLiteral(u"loginSubtitle"), 16, this);
    setTextColour(subtitle, mutedColor(this));
    column->addWidget(subtitle);
}

void StaffLoginScreen::addNotice(QVBoxLayout* column) {
    QFrame* notice = tintedBox(QStringLiteral(u"loginNotice"), Colors::warning, 0.12, 12, this);
    auto* inNotice = new QVBoxLayout(notice);
    inNotice->setContentsMargins(14, 12, 14, 12);
    noticeText_ = new QLabel(notice);
    noticeText_->setObjectName(QStringLiteral(u"loginNoticeText"));
    noticeText_->setTextFormat(Qt::PlainText);
    noticeText_->setWordWrap(true);
    inNotice->addWidget(noticeText_);
    // Hiding the frame rather than the label inside removes the tint as well, and the layout gives
    // a hidden widget no room.
    notice_ = notice;
    notice_->hide();
    column->addWidget(notice_);
}

void StaffLoginScreen::addFields(QVBoxLayout* column) {
    FieldOptions email;
    email.key = QStringLiteral(u"email");
    email.label = QStringLiteral(u"البريد الإلكتروني");
    email.icon = QStringLiteral(u"alternate_email");
    email.leftToRight = true;
    email.validator = [](const QString& text) { return emailField(text); };
    email_ = new FormField(std::move(email), this);
    email_->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    form_.add(email_);
    column->addWidget(email_);

    FieldOptions password;
    password.key = QStringLiteral(u"password");
    password.label = QStringLiteral(u"كلمة المرور");
    password.icon = QStringLiteral(u"lock");
    password.leftToRight = true;
    password.obscured = true;
    password.visibilityToggle = true;
    password.validator = [](const QString& text) { return signInPasswordField(text); };
    password_ = new FormField(std::move(password), this);
    form_.add(password_);
    column->addWidget(password_);
    // Enter runs the same submission, without the button's spinner.
    connect(password_, &FormField::submitted, this, [this] { kit::detach(submit()); });
}

void StaffLoginScreen::addActions(QVBoxLayout* column) {
    auto* forgotRow = new QHBoxLayout;
    forgotRow->addStretch();
    auto* forgot = textButton(QStringLiteral(u"نسيت كلمة المرور؟"),
                              QStringLiteral(u"forgotPasswordButton"), this);
    connect(forgot, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so without a push the button does nothing.
        if (config_.push)
            config_.push(QStringLiteral(u"/forgot-password"));
    });
    forgotRow->addWidget(forgot);
    column->addLayout(forgotRow);

    signIn_ = new BusyButton(
        QStringLiteral(u"تسجيل الدخول"), [this] { return submit(); }, config_.accent, this);
    signIn_->setObjectName(QStringLiteral(u"signInButton"));
    signIn_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(signIn_);

    auto* registration =
        outlinedButton(config_.registerLabel, QStringLiteral(u"registerButton"), this);
    connect(registration, &QPushButton::clicked, this, [this] {
        if (config_.push)
            config_.push(QStringLiteral(u"/register"));
    });
    column->addWidget(registration);
}

// An absent error and an empty one both hide the notice, so no empty box is ever shown.
void StaffLoginScreen::setError(std::optional<QString> error) {
    noticeText_->setText(error.value_or(QString()));
    notice_->setVisible(error && !error->isEmpty());
}

QCoro::Task<> StaffLoginScreen::submit() {
    // The flag is tested first, so a second submission during a sign-in does not even run the
    // validators again.
    if (signingIn_ || !form_.validate())
        co_return;
    const QPointer<StaffLoginScreen> self(this);
    // The callable is copied into the coroutine's frame. If the page and its config_ are destroyed
    // during the sign-in, the copy keeps alive whatever the running login captured.
    const auto login = config_.login;
    // Leaves before signingIn_ is set; otherwise the flag would stay true and block later
    // submissions.
    if (!login)
        co_return;
    signingIn_ = true;
    std::exception_ptr failure;
    try {
        co_await login(email_->text(), password_->text());
    } catch (...) {
        // The exception is kept rather than shown here, because the check that the page still
        // exists must come first. If the page is gone, the failure is dropped.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared after success and failure alike, so another attempt is possible if the page stays
    // open.
    signingIn_ = false;
    if (failure)
        showError(self, failure);
}

} // namespace zuvo
