/*
 * Lets the signed-in user change their name and mobile number and shows the e-mail address as
 * plain text. The fields are filled once, from the user record handed to the constructor, and that
 * record stays the reference for deciding whether the number was changed. Saving checks the name,
 * leaves out an unchanged number and passes copies of what it needs to a static coroutine. That
 * coroutine updates the account, runs the afterSave callback, and then reports the outcome and
 * goes back if the screen still exists.
 */
#include "ui/src/my_data/my_data_screen.h"

#include "core/src/providers_screens.h"
#include "kit/router/router.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/screen_page.h"
#include "ui/src/common/validators.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <exception>

using namespace Qt::Literals::StringLiterals;

namespace zuvo {

namespace {

// ASCII digits, the plus sign, the Arabic-Indic digits and the space.
bool phoneCharacter(QChar c) {
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u' ' ||
           (c.unicode() >= 0x0660 && c.unicode() <= 0x0669);
}

} // namespace

// The user is moved into user_, so the body must read user_ and not the parameter.
MyDataScreen::MyDataScreen(kit::ProviderContainer& container, AppUser user, AfterSave afterSave,
                           const kit::PageContext& page, QWidget* parent)
    : QWidget(parent), account_(container.read(accountRepositoryProvider)), user_(std::move(user)),
      afterSave_(std::move(afterSave)), router_(page.router) {
    setObjectName(u"myDataScreen"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* screen = new ScreenPage(u"تعديل بياناتي"_s, page, ScreenPage::Leading::Back, this);
    layout->addWidget(screen);

    auto* body = new BodyColumn(600, BodyColumn::Scrolling::Yes);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);

    FieldOptions name;
    name.key = u"name"_s;
    name.label = u"الاسم"_s;
    name.maxLength = 100;
    name.counter = true;
    name_ = new FormField(std::move(name), body);
    name_->setText(user_.name.value_or(QString()));
    column->addWidget(name_);

    FieldOptions phone;
    phone.key = u"phone"_s;
    phone.label = u"رقم الموبايل"_s;
    phone.leftToRight = true;
    // This filter is what limits the characters; the input method hint below merely suggests a
    // fitting on-screen keyboard.
    phone.accepts = phoneCharacter;
    phone_ = new FormField(std::move(phone), body);
    phone_->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    phone_->setText(user_.phone.value_or(QString()));
    column->addWidget(phone_);
    // Connected after the field is filled, so the first fill does not call phoneEdited(). The
    // constructor calls it itself at the end, once the widgets are in place.
    connect(phone_, &FormField::textChanged, this, [this] { phoneEdited(); });
    // The name's Enter moves on to the number, as a keyboard's next key would.
    connect(name_, &FormField::submitted, this, [this] { phone_->setFocus(); });

    auto* email = new QWidget(body);
    email->setObjectName(u"emailRow"_s);
    auto* emailRow = new QHBoxLayout(email);
    emailRow->setContentsMargins(0, 4, 0, 4);
    emailRow->setSpacing(12);
    emailRow->addWidget(iconLabel(u"alternate_email"_s, mutedColor(this), 22, email), 0,
                        Qt::AlignTop);
    auto* emailTexts = new QVBoxLayout;
    emailTexts->setSpacing(2);
    emailTexts->addWidget(textLabel(ltr(user_.email), u"emailText"_s, email));
    emailTexts->addWidget(textLabel(u"البريد هو اسم الدخول، ما بيتغيرش من هنا."_s, u"emailNote"_s,
                                    email, TextLook{13, QFont::Normal, mutedColor(this), true}));
    emailRow->addLayout(emailTexts, 1);
    column->addWidget(email);

    saveButton_ = new BusyButton(
        u"حفظ"_s, [this] { return save(); }, std::nullopt, body);
    saveButton_->setObjectName(u"saveButton"_s);
    saveButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(saveButton_);
    column->addStretch();
    screen->setBody(body);
    phoneEdited();
}

QString MyDataScreen::normalisedPhone(const QString& typed) {
    return asciiDigits(typed.trimmed());
}

// Compares the number in the form it would be sent. With 0101 stored, typing " ٠١٠١ " gives 0101
// and shows no warning, while 0102 shows it. A user without a number counts as having an empty
// one, so an empty field is then no change.
void MyDataScreen::phoneEdited() {
    const bool changed = normalisedPhone(phone_->text()) != user_.phone.value_or(QString());
    phone_->setHelpText(changed ? u"لو غيّرت الرقم هتحتاج توثقه تاني بواتساب."_s : QString());
}

// An empty or blank name stops here with a message and nothing is sent.
QCoro::Task<> MyDataScreen::save() {
    if (name_->text().trimmed().isEmpty()) {
        showInfo(this, u"اكتب اسمك."_s);
        co_return;
    }
    // The number goes only when it differs from the stored one.
    std::optional<QString> phone = normalisedPhone(phone_->text());
    if (*phone == user_.phone.value_or(QString()))
        phone.reset();
    // Everything is taken before the first await; nothing of this is touched after it.
    co_await send(QPointer<MyDataScreen>(this), account_, afterSave_, router_, name_->text(),
                  std::move(phone));
}

// Static and given values, so the update runs to its end even if the screen is closed meanwhile.
// The shared pointer keeps the repository alive, and the two QPointers turn null when the screen
// or the router is destroyed.
QCoro::Task<> MyDataScreen::send(QPointer<MyDataScreen> self,
                                 std::shared_ptr<AccountRepository> account, AfterSave afterSave,
                                 QPointer<kit::Router> router, QString name,
                                 std::optional<QString> phone) {
    std::exception_ptr failure;
    try {
        co_await account->updateMe(std::move(name), std::move(phone));
        if (afterSave)
            co_await afterSave();
    } catch (...) {
        // Both awaits end up here: an error from the update or from afterSave is shown in the same
        // way and leaves the page open.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        showError(self, failure);
        co_return;
    }
    // The message comes before the pop, while the screen it is shown on is certain to exist.
    showInfo(self, u"تم حفظ بياناتك."_s);
    // With no page underneath, the form stays open after a successful save.
    if (router && router->canPop())
        router->pop();
}

} // namespace zuvo
