/*
 * Builds the settings tab of a facility and saves its service terms. ProviderSettingsScreen stacks
 * the cards, watches providerProfileProvider and has a Form made from the profile it delivers;
 * while that Form is shown, later profiles reach it through setProfile(), which touches only the
 * status line. Form::save() checks the amounts, sends the inputs as one ServiceTerms and then
 * invalidates the profile provider, so a changed status comes back by the same path. The
 * coroutines can outlast the widget that started them, so after each co_await they test a QPointer
 * before using a member.
 */
#include "ui/src/provider_settings/provider_settings_screen.h"

#include "core/src/json/json.h"
#include "core/src/providers_orders.h"
#include "core/src/repositories/provider_repository.h"
#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/async_view.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/dialogs.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/tap_card.h"
#include "ui/src/common/validators.h"
#include "ui/src/common/zuvo_style.h"
#include "ui/src/provider_orders/quote_line_card.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace settings_screen {

namespace {

// An icon, a title with its subtitle under it, and optionally a trailing icon: the rows of the
// header card and of the integrations tile.
TapCard* iconCard(QWidget* leading, const QString& title, const QString& subtitle,
                  const QString& trailingIcon, const QString& objectName, QWidget* parent) {
    auto* card = new TapCard(TapCard::Look::Raised, parent);
    card->setObjectName(objectName);
    card->setText(title);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(16);
    // The leading widget may arrive without a parent, as the integrations icon does; from here on
    // the card owns it.
    leading->setParent(card);
    row->addWidget(leading, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(textLabel(title, objectName + u"Title"_s, card, {.weight = QFont::DemiBold}));
    texts->addWidget(
        textLabel(subtitle, objectName + u"Subtitle"_s, card, {.color = mutedColor(card)}));
    row->addLayout(texts, 1);
    if (!trailingIcon.isEmpty())
        row->addWidget(iconLabel(trailingIcon, mutedColor(card), 24, card));
    // Lets presses on the labels go to the card, which is the button. The search is recursive and
    // so also finds the icon inside the avatar's circle, but it has to run after the last label is
    // added.
    for (QLabel* label : card->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return card;
}

// The radius of 22 is half the fixed side of 44, which makes the panel a full circle. Icon and
// fill both take the parent's highlight colour, the fill at 15 % opacity, so the parent must not
// be null.
QWidget* avatar(QWidget* parent) {
    auto* circle = new QFrame(parent);
    circle->setObjectName(u"avatar"_s);
    circle->setFixedSize(44, 44);
    const QColor accent = parent->palette().color(QPalette::Highlight);
    QColor fill = accent;
    fill.setAlphaF(0.15f);
    setPanelLook(circle, {.fill = fill, .radius = 22});
    auto* centre = new QVBoxLayout(circle);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->addWidget(iconLabel(u"person"_s, accent, 26, circle), 0, Qt::AlignCenter);
    return circle;
}

QLabel* hintLine(const QString& text, const QString& objectName, QWidget* parent) {
    return textLabel(text, objectName, parent, {.pixelSize = 12, .color = mutedColor(parent)});
}

} // namespace

// A stored value outside the standard steps has to stay selectable, or opening the form would lose
// it. For example, 25 is appended and sorted in, giving 5, 10, 15, 20, 25, 30, 45, 60, while 30 is
// already there and adds nothing.
QList<qint64> responseOptions(qint64 current) {
    QList<qint64> options = {5, 10, 15, 20, 30, 45, 60};
    if (!options.contains(current))
        options.append(current);
    std::sort(options.begin(), options.end());
    return options;
}

QString statusLabel(const FacilityStatus& status) {
    switch (status.value()) {
    case FacilityStatus::active:
        return u"مفعّل"_s;
    case FacilityStatus::pending:
        return u"بانتظار موافقة الإدارة"_s;
    case FacilityStatus::rejected:
        return u"مرفوض"_s;
    case FacilityStatus::suspended:
        return u"موقوف"_s;
    // An incomplete facility has no wording here and, like an unknown status, falls through to the
    // status's own text.
    case FacilityStatus::incomplete:
    case FacilityStatus::other:
        break;
    }
    return status.text();
}

std::optional<double> amount(const QString& text) {
    // Blank counts as zero and never reaches the parser, so an empty result from this function
    // means unreadable text and nothing else. save() relies on that difference.
    if (text.trimmed().isEmpty())
        return 0.0;
    return quote_screen::parseAmount(text);
}

// The initialisers run in the order the class declares the members: context_ takes over the
// argument first, and wording_ then reads context_.type because the argument has been moved from.
// response_ must be set before addResponseChoice() preselects it.
Form::Form(kit::ProviderContainer& container, OrdersContext context, const ProviderProfile& profile,
           bool canManage, QWidget* parent)
    : QWidget(parent), container_(&container), context_(std::move(context)),
      wording_(OrderWording::of(context_.type)), response_(profile.responseMinutes) {
    setObjectName(u"settingsForm"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    if (!canManage)
        addLock(column);
    // The call order is the order on screen, and addSwitches() must also come before
    // addDeliveryFields(), which connects to the delivers_ box made there. The collected list
    // serves only to disable the inputs when canManage is false.
    QList<QWidget*> inputs = addTextFields(column, profile);
    inputs += addAbout(column, profile);
    inputs += addSwitches(column, profile);
    inputs += addDeliveryFields(column, profile);
    inputs += addResponseChoice(column);
    if (canManage) {
        // Without the manage right this is skipped and save_ stays null, so code that uses save_
        // has to allow for that.
        save_ = new BusyButton(
            u"حفظ الإعدادات"_s, [this] { return save(); }, std::nullopt, this);
        save_->setObjectName(u"saveSettingsButton"_s);
        save_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        column->addWidget(save_);
    } else {
        for (QWidget* input : inputs)
            input->setEnabled(false);
    }
    // Created empty because setProfile() below writes into it; the first status and later ones
    // thus take the same path.
    status_ = hintLine({}, u"accountStatus"_s, this);
    column->addWidget(status_);
    setProfile(profile);
}

void Form::addLock(QVBoxLayout* column) {
    QFrame* lock = card(u"lockCard"_s, this);
    auto* row = new QHBoxLayout(lock);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(12);
    row->addWidget(iconLabel(u"lock"_s, mutedColor(this), 22, lock));
    row->addWidget(textLabel(u"الإعدادات للمالك والمدير فقط"_s, u"lockText"_s, lock), 1);
    column->addWidget(lock);
}

QList<QWidget*> Form::addTextFields(QVBoxLayout* column, const ProviderProfile& profile) {
    // Makes one field and adds it to the column. configure adjusts the options before they are
    // moved into the FormField, so it is the only place to set a limit or direction for a single
    // field.
    const auto field = [this, column](const QString& key, const QString& label, const QString& text,
                                      auto&& configure) {
        FieldOptions options;
        options.key = key;
        options.label = label;
        configure(options);
        auto* made = new FormField(std::move(options), this);
        made->setText(text);
        column->addWidget(made);
        return made;
    };
    const auto plain = [](FieldOptions&) {};
    const auto named = [](FieldOptions& o) { o.maxLength = 150; };
    const auto phone = [](FieldOptions& o) { o.leftToRight = true; };

    nameAr_ =
        field(u"name_ar"_s, u"اسم "_s + wording_.facility() + u" بالعربي"_s, profile.name, named);
    nameEn_ = field(u"name_en"_s, u"اسم "_s + wording_.facility() + u" بالإنجليزي (اختياري)"_s,
                    profile.nameEn.value_or(QString()), [](FieldOptions& o) {
                        o.maxLength = 150;
                        o.leftToRight = true;
                    });
    phone_ = field(u"phone"_s, wording_.phoneLabel(), profile.phone.value_or(QString()), phone);
    whatsapp_ = field(u"whatsapp"_s, u"رقم واتساب (اختياري)"_s,
                      profile.whatsapp.value_or(QString()), phone);
    // The hint only asks an on-screen keyboard for dialling keys. It does not stop other
    // characters from being typed or pasted.
    for (FormField* dial : {phone_, whatsapp_})
        dial->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    address_ = field(u"address"_s, u"العنوان"_s, profile.address.value_or(QString()), plain);
    return {nameAr_, nameEn_, phone_, whatsapp_, address_};
}

QList<QWidget*> Form::addAbout(QVBoxLayout* column, const ProviderProfile& profile) {
    QLabel* aboutLabel = textLabel(u"نبذة عن "_s + wording_.facility(), u"aboutLabel"_s, this);
    column->addWidget(aboutLabel);
    about_ = new QPlainTextEdit(this);
    about_->setObjectName(u"about"_s);
    // Tab moves on to the next input instead of putting a tab character into the text.
    about_->setTabChangesFocus(true);
    // The direction is fixed to right-to-left rather than taken from the text. In such a paragraph
    // Qt mirrors AlignRight to the left edge, and AlignAbsolute is what keeps it on the right.
    QTextOption paragraphs = about_->document()->defaultTextOption();
    paragraphs.setTextDirection(Qt::RightToLeft);
    paragraphs.setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    about_->document()->setDefaultTextOption(paragraphs);
    about_->setPlainText(profile.about.value_or(QString()));
    const QFontMetrics metrics(about_->font());
    // Room for three lines plus the document margin and frame on both sides and 4 spare pixels.
    // With a line spacing of 20, a margin of 4 and a frame of 1 this gives 60 + 8 + 2 + 4 = 74.
    about_->setFixedHeight(3 * metrics.lineSpacing() +
                           2 * int(about_->document()->documentMargin()) +
                           2 * about_->frameWidth() + 4);
    // The signal is connected after the stored text is set, so the direct call below is what
    // shortens a profile text that is already over the limit.
    connect(about_, &QPlainTextEdit::textChanged, this, &Form::limitAbout);
    limitAbout();
    column->addWidget(about_);
    return {aboutLabel, about_};
}

QList<QWidget*> Form::addSwitches(QVBoxLayout* column, const ProviderProfile& profile) {
    is24h_ = new QCheckBox(u"شغّال 24 ساعة"_s, this);
    is24h_->setObjectName(u"is24h"_s);
    is24h_->setChecked(profile.is24h);
    column->addWidget(is24h_, 0, Qt::AlignLeading);

    delivers_ = new QCheckBox(wording_.deliversTitle(), this);
    delivers_->setObjectName(u"delivers"_s);
    delivers_->setChecked(profile.delivers);
    column->addWidget(delivers_, 0, Qt::AlignLeading);
    column->addWidget(hintLine(wording_.deliversHint(), u"deliversHint"_s, this));
    return {is24h_, delivers_};
}

QList<QWidget*> Form::addDeliveryFields(QVBoxLayout* column, const ProviderProfile& profile) {
    // Both amounts sit in one container widget, so that a single setVisible() shows or hides them
    // together with their spacing.
    deliveryFields_ = new QWidget(this);
    deliveryFields_->setObjectName(u"deliveryFields"_s);
    auto* delivery = new QVBoxLayout(deliveryFields_);
    delivery->setContentsMargins(0, 0, 0, 0);
    delivery->setSpacing(14);
    const auto money = [](FieldOptions& o) { o.leftToRight = true; };
    FieldOptions feeOptions;
    feeOptions.key = u"delivery_fee"_s;
    feeOptions.label = wording_.feeLabel() + u" (ج.م)"_s;
    money(feeOptions);
    fee_ = new FormField(std::move(feeOptions), deliveryFields_);
    fee_->setText(quote_screen::amountText(profile.deliveryFee));
    delivery->addWidget(fee_);
    FieldOptions minOptions;
    minOptions.key = u"min_order"_s;
    minOptions.label = u"أقل قيمة للطلب (ج.م)"_s;
    money(minOptions);
    minOrder_ = new FormField(std::move(minOptions), deliveryFields_);
    minOrder_->setText(quote_screen::amountText(profile.minOrder));
    minOrder_->setHelpText(u"0 معناها بدون حد أدنى"_s);
    delivery->addWidget(minOrder_);
    for (FormField* amountField : {fee_, minOrder_})
        amountField->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Sets the starting state by hand, since the box was ticked before the signal below is
    // connected.
    deliveryFields_->setVisible(profile.delivers);
    column->addWidget(deliveryFields_);
    // Hiding keeps the texts: they are sent whether shown or not.
    connect(delivers_, &QCheckBox::toggled, deliveryFields_, &QWidget::setVisible);
    return {fee_, minOrder_};
}

QList<QWidget*> Form::addResponseChoice(QVBoxLayout* column) {
    QLabel* responseLabel = textLabel(u"مهلة تسعير الطلب"_s, u"responseLabel"_s, this);
    column->addWidget(responseLabel);
    responseChoice_ = new QComboBox(this);
    responseChoice_->setObjectName(u"responseMinutes"_s);
    for (const qint64 minutes : responseOptions(response_))
        responseChoice_->addItem(QString::number(minutes) + u" دقيقة"_s, minutes);
    // The lookup finds its entry because responseOptions() includes response_ in what it returns.
    responseChoice_->setCurrentIndex(responseChoice_->findData(response_));
    // Connected only after the list is filled and the choice made. Adding the first item to an
    // empty combo box already changes the index to 0, which would overwrite response_ with the
    // smallest option. An index of -1 means no selection and leaves the last value in place.
    connect(responseChoice_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            response_ = responseChoice_->itemData(index).toLongLong();
    });
    column->addWidget(responseChoice_);
    column->addWidget(
        hintLine(u"إن لم يُسعَّر الطلب خلال هذه المدة يُلغَ تلقائيًا"_s, u"responseHint"_s, this));
    return {responseLabel, responseChoice_};
}

// Runs on each reload of the profile as well as at construction. Writing any input here would
// discard edits that have not been saved.
void Form::setProfile(const ProviderProfile& profile) {
    status_->setText(u"حالة الحساب: "_s + statusLabel(profile.status));
}

// Cuts the text back to kAboutMaxLength after every change, pasted text included. The length
// counts UTF-16 units, before the trimming done in save(). Removing the excess emits textChanged
// again, and that nested call returns at once because the text now fits.
void Form::limitAbout() {
    const QString text = about_->toPlainText();
    if (text.size() <= kAboutMaxLength)
        return;
    qsizetype keep = kAboutMaxLength;
    // A character outside the basic plane takes two units. If the last unit kept, at index 1999,
    // is the first half of such a pair, 1999 units are kept instead of 2000 so that no half
    // character remains.
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    // Selects from the cut to the end and deletes only that. Setting the whole text anew would
    // also reset the caret and the undo history.
    QTextCursor cursor(about_->document());
    cursor.setPosition(int(keep));
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

// Both amounts are checked before anything is sent, so a refused one leaves the stored terms
// untouched. The inputs are all read before the request is awaited; edits made while it runs are
// not part of it.
QCoro::Task<> Form::save() {
    // A mistyped amount ("25 ج", "٢٥٫٥") is refused rather than saved as 0.
    const std::optional<double> fee = amount(fee_->text());
    // Tests for absence first, as the dereference is valid only with a value. Zero passes, while a
    // negative fee is refused with the same message.
    if (!fee || *fee < 0) {
        showInfo(this, u"يجب أن تكون الرسوم رقمًا صحيحًا."_s);
        co_return;
    }
    const std::optional<double> minimum = amount(minOrder_->text());
    if (!minimum || *minimum < 0) {
        showInfo(this, u"الحد الأدنى للطلب لازم يكون رقم صحيح."_s);
        co_return;
    }

    // The optional English name and WhatsApp number are sent as absent when blank after trimming.
    // The Arabic name, phone, address and description are sent as they are, even if empty.
    const auto textOrNone = [](const QString& text) {
        return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
    };
    ServiceTerms terms;
    terms.nameAr = nameAr_->text().trimmed();
    terms.nameEn = textOrNone(nameEn_->text().trimmed());
    terms.whatsapp = textOrNone(asciiDigits(whatsapp_->text().trimmed()));
    terms.minOrder = *minimum;
    terms.phone = asciiDigits(phone_->text().trimmed());
    terms.address = address_->text().trimmed();
    terms.about = about_->toPlainText().trimmed();
    terms.delivers = delivers_->isChecked();
    terms.deliveryFee = *fee;
    terms.is24h = is24h_->isChecked();
    // Taken from response_, which the combo box handler keeps current, not from the box itself.
    terms.responseMinutes = response_;

    // The form may be deleted while the request is pending, so what is needed afterwards is copied
    // into locals, which live in the coroutine frame. The container is tracked apart from the form
    // because the profile should be reloaded even when the form has gone.
    const QPointer<Form> self(this);
    const QPointer<kit::ProviderContainer> container = container_;
    const auto repository = context_.provider;
    try {
        co_await repository->update(std::move(terms));
    } catch (...) {
        // A failure is reported only if the form still exists. Nothing is invalidated in that
        // case, and the typed values stay for another try.
        if (self)
            showError(this, std::current_exception());
        co_return;
    }
    // Every screen that shows a profile reloads it; this form keeps what was typed.
    if (container && !container->isDisposed())
        container->invalidate(providerProfileProvider);
    if (self)
        showInfo(this, u"تم حفظ الإعدادات."_s);
}

} // namespace settings_screen

// inputs is a local copy that ends with the constructor, so each handler captures its own copy of
// the callback it runs. Only logout is moved out beforehand; the other fields are still intact in
// the body.
ProviderSettingsScreen::ProviderSettingsScreen(kit::ProviderContainer& container, Inputs inputs,
                                               const kit::PageContext& page, QWidget* parent)
    : ScreenPage(u"الإعدادات"_s, page, Leading::None, parent), logout_(std::move(inputs.logout)) {
    setObjectName(u"providerSettingsScreen"_s);
    const OrderWording wording = OrderWording::of(inputs.context.type);
    auto* body = new BodyColumn(700, BodyColumn::Scrolling::Yes);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(12);

    TapCard* header = settings_screen::iconCard(
        settings_screen::avatar(body), inputs.title, inputs.subtitle,
        inputs.editProfile ? u"edit"_s : QString(), u"profileCard"_s, body);
    // Without an edit callback the card gets neither the pencil nor a click handler, and the plain
    // arrow cursor keeps it from looking clickable.
    if (inputs.editProfile)
        connect(header, &QAbstractButton::clicked, this, [edit = inputs.editProfile] { edit(); });
    else
        header->setCursor(Qt::ArrowCursor);
    column->addWidget(header);

    // Reparenting hands ownership of each tile to the body. The pointers are used unchecked, so
    // the list must not contain null.
    for (QWidget* tile : inputs.tiles) {
        tile->setParent(body);
        column->addWidget(tile);
    }

    if (inputs.canManage) {
        TapCard* integrations = settings_screen::iconCard(
            iconLabel(u"hub"_s, mutedColor(body), 24), u"الربط بنظامك (API)"_s,
            u"مفاتيح وwebhooks لتوصيل برنامجك بزوفو"_s, u"chevron_left"_s, u"integrationsTile"_s,
            body);
        // The tile appears for whoever may manage, even if no callback was given; the test at
        // click time turns that case into a click without effect.
        connect(integrations, &QAbstractButton::clicked, this, [open = inputs.openIntegrations] {
            if (open)
                open();
        });
        column->addWidget(integrations);
    }

    column->addWidget(new SectionTitle(wording.settingsTitle(), 0, body));
    // With no provider there is no profile to watch, and only the section title appears. The
    // builder passed to the view keeps a raw pointer to the container, which therefore has to
    // outlive the view.
    if (inputs.context.provider) {
        auto* view = AsyncView<ProviderProfile>::watching(
            container, providerProfileProvider(inputs.context.provider),
            [c = &container, context = inputs.context,
             manage = inputs.canManage](const ProviderProfile& profile) -> QWidget* {
                return new settings_screen::Form(*c, context, profile, manage);
            },
            body);
        // A reload keeps the form and what was typed in it; only the status line follows.
        view->setUpdater([](QWidget* shown, const ProviderProfile& profile) {
            auto* form = qobject_cast<settings_screen::Form*>(shown);
            // The cast yields null for anything but the form, and false then reports that the
            // widget was not updated.
            if (!form)
                return false;
            form->setProfile(profile);
            return true;
        });
        column->addWidget(view);
    }

    if (inputs.switchFacility) {
        QPushButton* change =
            outlinedButton(wording.switchLabel(), u"switchFacilityButton"_s, body);
        change->setIcon(icon(u"swap_horiz"_s, change->palette().color(QPalette::ButtonText), 18));
        connect(change, &QPushButton::clicked, this, [run = inputs.switchFacility] { run(); });
        column->addWidget(change);
    }

    logoutButton_ = outlinedButton(u"تسجيل الخروج"_s, u"logoutButton"_s, body);
    logoutButton_->setIcon(icon(u"logout"_s, Colors::error, 18));
    setButtonAccent(logoutButton_, Colors::error);
    // A slot cannot await, so the coroutine is started detached; signOut() handles errors from the
    // logout itself.
    connect(logoutButton_, &QPushButton::clicked, this, [this] { kit::detach(signOut()); });
    column->addWidget(logoutButton_);
    column->addStretch();
    setBody(body);
}

// Asks first, then runs the logout callback. The page can vanish during either wait, which is why
// self is tested after both.
QCoro::Task<> ProviderSettingsScreen::signOut() {
    const QPointer<ProviderSettingsScreen> self(this);
    // Disabled during the dialog and the logout, so a second click cannot start another run
    // alongside.
    logoutButton_->setEnabled(false);
    const bool confirmed =
        co_await confirmDialog(this, u"ستحتاج إلى تسجيل الدخول مرة أخرى لإدارة المنشأة."_s,
                               u"سجّل خروج"_s, u"تسجيل الخروج؟"_s, /*danger=*/false);
    if (!self)
        co_return;
    // The copy keeps the callable and its captures alive in the coroutine frame even if the logout
    // destroys this page, and logout_ with it, before finishing.
    const AsyncAction logout = logout_;
    if (confirmed && logout) {
        try {
            co_await logout();
        } catch (...) {
            if (self)
                showError(this, std::current_exception());
        }
        // Signed out, the router has left this page and it is gone.
        if (!self)
            co_return;
    }
    // Reached when the user declined, no callback was given, or the page is still there after the
    // logout, for example because it failed. The button then works again.
    logoutButton_->setEnabled(true);
}

} // namespace zuvo
