/*
 * Lays out the optional visit fields and binds them to a DeskExtrasController, which keeps the
 * values. An edit travels from a widget's signal to a controller setter, and the controller's
 * changed signal runs sync(), which copies the values back into the widgets. The part that depends
 * on the company is deleted and rebuilt by setCompany(), while the other rows are built once by
 * the constructor. Picking the result time runs as a coroutine that may outlive the widget, so it
 * works through guarded pointers.
 */
#include "ui/src/desk_extras/desk_extras_fields.h"

#include "core/src/fmt/fmt.h"
#include "core/src/models/desk_records.h"
#include "core/src/platform_providers.h"
#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "ui/src/common/date_time_picker_provider.h"
#include "ui/src/common/form_field.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/tap_card.h"
#include "ui/src/desk_extras/choice_chips.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

namespace zuvo {

using namespace Qt::Literals::StringLiterals;

namespace {

// The result may be promised for up to 60 days ahead; the time offered first is 3 hours ahead.
constexpr qint64 kReadyWindowSeconds = 5'184'000;
constexpr qint64 kReadyLeadSeconds = 10'800;

// Keeps the order of the choices but drops their enum values: the chips know just key and label,
// so a chosen key has to go back through valueOf().
template <class E> QList<ChoiceChips::Option> optionsOf(const QList<Choice<E>>& choices) {
    QList<ChoiceChips::Option> options;
    for (const Choice<E>& choice : choices)
        options.append({choice.key, choice.label});
    return options;
}

// The first choice with this key wins. An unknown key gives nullopt, which the chip handlers
// ignore and the heard-from handler passes on as no answer.
template <class E> std::optional<E> valueOf(const QList<Choice<E>>& choices, const QString& key) {
    for (const Choice<E>& choice : choices)
        if (choice.key == key)
            return choice.value;
    return std::nullopt;
}

// The way back from valueOf(), used to mark the chip or row for a stored value. A value outside
// the list gives a null string.
template <class E> QString keyOf(const QList<Choice<E>>& choices, E value) {
    for (const Choice<E>& choice : choices)
        if (choice.value == value)
            return choice.key;
    return {};
}

// A labelled drop-down, the label above it as on the form's fields.
QWidget* labelled(const QString& label, QComboBox* box, QWidget* parent) {
    // The label's object name is derived from the box's, so the box must be named before this
    // call: "heardFrom" gives "heardFromLabel". Adding the box to the column also makes the holder
    // its parent, whatever parent it was created with.
    auto* holder = new QWidget(parent);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(textLabel(label, box->objectName() + u"Label"_s, holder));
    column->addWidget(box);
    return holder;
}

// A row that opens to show what it holds; starts closed.
class ExpansionTile : public QWidget {
public:
    ExpansionTile(const QString& title, const QString& subtitle, const QString& objectName,
                  QWidget* parent)
        : QWidget(parent) {
        setObjectName(objectName);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        header_ = new TapCard(TapCard::Look::Flat, this);
        header_->setObjectName(objectName + u"Header"_s);
        header_->setText(title);
        auto* row = new QHBoxLayout(header_);
        row->setContentsMargins(12, 8, 12, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(textLabel(title, objectName + u"Title"_s, header_, {0, QFont::DemiBold}));
        texts->addWidget(textLabel(subtitle, objectName + u"Subtitle"_s, header_,
                                   {0, QFont::Normal, mutedColor(this)}));
        row->addLayout(texts, 1);
        chevron_ = iconLabel(u"expand_more"_s, mutedColor(this), 24, header_);
        row->addWidget(chevron_);
        column->addWidget(header_);
        content_ = new QWidget(this);
        content_->setObjectName(objectName + u"Content"_s);
        body_ = new QVBoxLayout(content_);
        body_->setContentsMargins(12, 0, 12, 8);
        body_->setSpacing(8);
        // An explicit hide() keeps the content closed when the tile is first shown; otherwise Qt
        // would show it along with its parent.
        content_->hide();
        column->addWidget(content_);
        // The content's visibility is itself the open or closed state, so there is no flag to keep
        // in step. The pixmap is drawn again on each click, in the muted colour of that moment.
        connect(header_, &QAbstractButton::clicked, this, [this] {
            const bool open = !content_->isVisible();
            content_->setVisible(open);
            chevron_->setPixmap(
                icon(open ? u"expand_less"_s : u"expand_more"_s, mutedColor(this), 24)
                    .pixmap(24, 24));
        });
    }

    // Fields for the tile take content() as parent and go into body(), so that they hide and show
    // with it.
    QWidget* content() const { return content_; }
    QVBoxLayout* body() const { return body_; }

private:
    TapCard* header_;
    QLabel* chevron_;
    QWidget* content_;
    QVBoxLayout* body_;
};

} // namespace

AgeUnitPicker::AgeUnitPicker(DeskExtrasController* controller, QWidget* parent)
    : QWidget(parent), controller_(controller) {
    setObjectName(u"ageUnitPicker"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    chips_ = new ChoiceChips(optionsOf(ageUnits()), u"ageUnit-"_s, {false, false, false}, this);
    row->addWidget(chips_);
    // Reads the unit from the controller rather than from the click, so the chips show what the
    // controller holds even when the unit was changed elsewhere.
    const auto follow = [this] {
        if (controller_)
            chips_->setSelected(keyOf(ageUnits(), controller_->ageUnit()));
    };
    // A missing or unknown key is dropped here, so a click can change the unit but not clear it.
    connect(chips_, &ChoiceChips::chosen, this, [this](const std::optional<QString>& key) {
        if (controller_ && key)
            if (const auto unit = valueOf(ageUnits(), *key))
                controller_->setAgeUnit(*unit);
    });
    connect(controller, &DeskExtrasController::changed, this, follow);
    // Selects the current unit at once, as the signal reports later changes and not the state at
    // connection.
    follow();
}

DeskExtrasFields::DeskExtrasFields(kit::ProviderContainer& container,
                                   DeskExtrasController* controller, std::optional<Json> company,
                                   QWidget* parent)
    : QWidget(parent), container_(container), controller_(controller),
      company_(std::move(company)) {
    setObjectName(u"deskExtrasFields"_s);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // A lasting slot at the top of the column: buildCompanyPart() replaces the widget inside it,
    // and the new one lands in the same place above the result time.
    companyPart_ = new QVBoxLayout;
    companyPart_->setSpacing(8);
    column->addLayout(companyPart_);
    column->addSpacing(8);

    // These three calls also set the members that sync() uses without a null check, such as
    // readySubtitle_, delivery_ and heardFrom_, so they must come before the first sync().
    column->addWidget(readyTile());
    column->addLayout(deliveryRow());
    column->addWidget(moreTile());

    if (controller)
        connect(controller, &DeskExtrasController::changed, this, &DeskExtrasFields::sync);
    // The company part is created empty of its grade and letter state; the sync() after it fills
    // them in, so the two calls stay in this order here and in setCompany().
    buildCompanyPart();
    sync();
}

// The result time: the day and time set, or the automatic one, with its clear button.
QWidget* DeskExtrasFields::readyTile() {
    // The whole card is a button that starts the picker, and the clear button sits inside it. Qt
    // gives a mouse press to the innermost widget first, so a click on the clear button does not
    // open the picker as well.
    auto* ready = new TapCard(TapCard::Look::Flat, this);
    ready->setObjectName(u"readyTile"_s);
    ready->setText(u"موعد استلام النتيجة"_s);
    auto* readyRow = new QHBoxLayout(ready);
    readyRow->setContentsMargins(12, 8, 12, 8);
    readyRow->setSpacing(12);
    readyRow->addWidget(iconLabel(u"event"_s, mutedColor(this), 24, ready));
    auto* readyTexts = new QVBoxLayout;
    readyTexts->setSpacing(2);
    readyTexts->addWidget(textLabel(u"موعد استلام النتيجة"_s, u"readyTitle"_s, ready));
    // Created empty, because sync() writes either the promised time or the automatic wording.
    readySubtitle_ = textLabel({}, u"readySubtitle"_s, ready, {0, QFont::Normal, mutedColor(this)});
    readyTexts->addWidget(readySubtitle_);
    readyRow->addLayout(readyTexts, 1);
    readyClear_ = new QToolButton(ready);
    readyClear_->setObjectName(u"readyClearButton"_s);
    readyClear_->setToolTip(u"تلقائي"_s);
    readyClear_->setAutoRaise(true);
    readyClear_->setCursor(Qt::PointingHandCursor);
    readyClear_->setIcon(icon(u"close"_s, mutedColor(this)));
    readyRow->addWidget(readyClear_);
    // Shares the end of the row with the clear button: sync() shows the mark while the time is
    // automatic and the clear button once a time is set.
    readyMark_ = iconLabel(u"edit_calendar"_s, mutedColor(this), 24, ready);
    readyMark_->setObjectName(u"readyMark"_s);
    readyRow->addWidget(readyMark_);
    // No time means the automatic one. The row is not redrawn here; that is left to sync() on the
    // controller's changed signal.
    connect(readyClear_, &QToolButton::clicked, this, [this] {
        if (controller_)
            controller_->setReadyAt(std::nullopt);
    });
    connect(ready, &QAbstractButton::clicked, this, &DeskExtrasFields::pickReady);
    return ready;
}

QLayout* DeskExtrasFields::deliveryRow() {
    // The layout has no parent yet; addLayout() in the constructor takes it over. Its widgets get
    // this section as parent straight away.
    auto* deliveryRow = new QHBoxLayout;
    deliveryRow->setSpacing(8);
    deliveryRow->addWidget(
        textLabel(u"التسليم: "_s, u"deliveryLabel"_s, this, {0, QFont::Normal, {}, false}), 0,
        Qt::AlignTop);
    delivery_ =
        new ChoiceChips(optionsOf(resultDeliveries()), u"delivery-"_s, {false, false, true}, this);
    // As with the age unit, an absent or unknown key leaves the stored delivery as it is.
    connect(delivery_, &ChoiceChips::chosen, this, [this](const std::optional<QString>& key) {
        if (controller_ && key)
            if (const auto delivery = valueOf(resultDeliveries(), *key))
                controller_->setResultDelivery(*delivery);
    });
    deliveryRow->addWidget(delivery_, 1);
    return deliveryRow;
}

// The collapsed further data.
QWidget* DeskExtrasFields::moreTile() {
    auto* more = new ExpansionTile(u"بيانات إضافية"_s,
                                   u"الرقم القومي، العنوان، البريد، وسيلة المعرفة، المندوب"_s,
                                   u"moreExtras"_s, this);
    using Text = DeskExtrasController::Text;
    FieldOptions nationalId;
    nationalId.key = u"nationalId"_s;
    nationalId.label = u"الرقم القومي"_s;
    nationalId.numeric = true;
    nationalId.maxLength = 14;
    more->body()->addWidget(boundField(Text::nationalId, std::move(nationalId), more->content()));
    FieldOptions address;
    address.key = u"address"_s;
    address.label = u"العنوان"_s;
    more->body()->addWidget(boundField(Text::address, std::move(address), more->content()));
    FieldOptions email;
    email.key = u"email"_s;
    email.label = u"البريد الإلكتروني"_s;
    email.leftToRight = true;
    more->body()->addWidget(boundField(Text::email, std::move(email), more->content()));
    heardFrom_ = new QComboBox(more->content());
    heardFrom_->setObjectName(u"heardFrom"_s);
    // The dash stands for no answer and carries no data. It must stay at index 0, which sync()
    // selects when the controller has no value.
    heardFrom_->addItem(u"—"_s);
    for (const Choice<HeardFrom>& choice : heardFromChoices())
        heardFrom_->addItem(choice.label, choice.key);
    // QComboBox sends activated only when the user picks a row, not on setCurrentIndex(), so
    // sync() can move the selection without writing it back to the controller.
    connect(heardFrom_, &QComboBox::activated, this, [this](int index) {
        if (controller_)
            controller_->setHeardFrom(
                valueOf(heardFromChoices(), heardFrom_->itemData(index).toString()));
    });
    more->body()->addWidget(labelled(u"وسيلة المعرفة"_s, heardFrom_, more->content()));
    FieldOptions salesRep;
    salesRep.key = u"salesRep"_s;
    salesRep.label = u"المندوب"_s;
    more->body()->addWidget(boundField(Text::salesRep, std::move(salesRep), more->content()));
    return more;
}

FormField* DeskExtrasFields::boundField(DeskExtrasController::Text which, FieldOptions options,
                                        QWidget* parent) {
    // Copied first, because the options are moved into the field on the next line and the key is
    // still needed for the object name.
    const QString key = options.key;
    auto* field = new FormField(std::move(options), parent);
    field->setObjectName(key);
    // Records on the field which controller text it belongs to; sync() reads this property back,
    // so one loop can serve all bound fields.
    field->setProperty("extrasText", static_cast<int>(which));
    // The stored text goes in before the signal is connected, so filling the field is not reported
    // as typing. This is also how typed text returns after the company part has been rebuilt.
    if (controller_)
        field->setText(controller_->text(which));
    connect(field, &FormField::textChanged, this, [this, which](const QString& text) {
        if (controller_)
            controller_->setText(which, text);
    });
    // From here on sync() touches this field, so its pointer must leave the list before the field
    // is deleted, as buildCompanyPart() does.
    texts_.append(field);
    return field;
}

void DeskExtrasFields::setCompany(std::optional<Json> company) {
    // An identical row changes nothing, so the existing fields are kept instead of being rebuilt
    // under the user.
    if (company == company_)
        return;
    const auto idOf = [](const std::optional<Json>& c) {
        return c ? desk_company::id(*c) : std::nullopt;
    };
    // Presence is compared as well as the id, because a company without an id and no company at
    // all both give nullopt. Going from id 7 to 9 counts as another company; id 7 with new terms
    // does not, and just has its widgets rebuilt.
    const bool another =
        company.has_value() != company_.has_value() || idOf(company) != idOf(company_);
    // Moved only after the comparison above, which needs the old row, and before the controller is
    // told, so that a sync() set off by that call already reads the new company.
    company_ = std::move(company);
    // The same company read afresh keeps its grade; another one starts without.
    if (another && controller_)
        controller_->setCompany(idOf(company_));
    buildCompanyPart();
    sync();
}

void DeskExtrasFields::buildCompanyPart() {
    // The texts leave with their fields; the controller keeps what was typed.
    texts_.removeIf(
        [this](FormField* field) { return companyBox_ && companyBox_->isAncestorOf(field); });
    // Deletes the old widgets at once, which also takes the box out of its layout; on the first
    // run the pointer is null and nothing happens. The member pointers into the box are cleared
    // next, since sync() takes a non-null pointer as a live widget.
    delete companyBox_;
    grade_ = nullptr;
    letter_ = nullptr;
    discountCard_ = nullptr;
    companyBox_ = new QWidget(this);
    companyBox_->setObjectName(u"companyExtras"_s);
    auto* column = new QVBoxLayout(companyBox_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    using Text = DeskExtrasController::Text;

    // The discount card belongs to a patient without a company; the grade, employer, letter and
    // terms are built in the other branch.
    if (!company_) {
        FieldOptions card;
        card.key = u"discountCard"_s;
        card.label = u"رقم كارت الخصم (اختياري)"_s;
        card.icon = u"credit_card"_s;
        discountCard_ = boundField(Text::discountCard, std::move(card), companyBox_);
        column->addWidget(discountCard_);
    } else {
        const Json& company = *company_;
        // The id may be absent. The grades are still listed then, but a choice is not sent to the
        // controller, which stores grades by company id.
        const std::optional<qint64> id = desk_company::id(company);
        const QList<desk_company::Grade> grades = desk_company::grades(company);
        if (!grades.isEmpty()) {
            // A drop-down of its own per company.
            grade_ = new QComboBox(companyBox_);
            grade_->setObjectName(u"grade-"_s + (id ? QString::number(*id) : QString()));
            // The row shows name and percentage, while its data is the bare name. That name is
            // what the controller stores and what sync() searches for, so the visible wording can
            // change freely.
            for (const desk_company::Grade& grade : grades)
                grade_->addItem(ltr(grade.name) + u" (تحمّل "_s + grade.coverPercent + u"%)"_s,
                                grade.name);
            // The id is captured by value, so a choice is stored under the company this box was
            // built for.
            connect(grade_, &QComboBox::activated, this, [this, id](int index) {
                if (controller_ && id)
                    controller_->setCompanyGrade(*id, grade_->itemData(index).toString());
            });
            column->addWidget(labelled(u"الدرجة"_s, grade_, companyBox_));
        }
        FieldOptions employer;
        employer.key = u"employer"_s;
        employer.label = u"جهة العمل"_s;
        column->addWidget(boundField(Text::employer, std::move(employer), companyBox_));
        // A required letter alters the wording alone; the box can be left unticked either way.
        letter_ = new QCheckBox(desk_company::requiresLetter(company)
                                    ? u"أحضر المريض جواب التحويل (مطلوب)"_s
                                    : u"أحضر المريض جواب التحويل"_s,
                                companyBox_);
        letter_->setObjectName(u"referralLetter"_s);
        // Unlike activated on the drop-downs, toggled is also sent when code changes the box,
        // which is why sync() blocks signals around setChecked().
        connect(letter_, &QCheckBox::toggled, this, [this](bool on) {
            if (controller_)
                controller_->setReferralLetter(on);
        });
        // As wide as its box and label, so that a click beside them toggles nothing.
        letter_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
        column->addWidget(letter_, 0, Qt::AlignLeading);
        // Without terms there is no box, rather than an empty tinted one.
        if (const QString text = desk_company::terms(company); !text.isEmpty()) {
            auto* box = new QFrame(companyBox_);
            box->setObjectName(u"companyTerms"_s);
            QColor tint = Colors::warning;
            tint.setAlphaF(0.10f);
            QPalette palette = box->palette();
            palette.setColor(QPalette::Window, tint);
            box->setPalette(palette);
            // A plain QFrame does not paint its Window colour by itself; without this the tint set
            // in the palette would stay invisible.
            box->setAutoFillBackground(true);
            auto* inside = new QVBoxLayout(box);
            inside->setContentsMargins(12, 10, 12, 10);
            inside->addWidget(textLabel(u"شروط التعاقد: "_s + text, u"companyTermsText"_s, box));
            column->addWidget(box);
        }
    }
    companyPart_->addWidget(companyBox_);
    // A child created while its parent is already on screen starts hidden, so a rebuilt part has
    // to be shown explicitly.
    companyBox_->show();
}

// Copies the controller's state into the widgets and may run at any time after construction. The
// grade and letter widgets may be absent, depending on the company, and are checked first.
void DeskExtrasFields::sync() {
    if (!controller_)
        return;
    const DeskExtrasController& c = *controller_;
    for (FormField* field : std::as_const(texts_)) {
        const auto which =
            static_cast<DeskExtrasController::Text>(field->property("extrasText").toInt());
        // Writes only a differing text. While the user types, the controller usually holds the
        // same text already, so the field is left alone and its cursor does not jump.
        if (field->text() != c.text(which))
            field->setText(c.text(which));
    }
    if (grade_) {
        const std::optional<qint64> id = company_ ? desk_company::id(*company_) : std::nullopt;
        const std::optional<QString> grade = id ? c.companyGrade(*id) : std::nullopt;
        // Index -1 shows no selection. It results both when no grade has been chosen and when
        // findData() does not find the stored grade among this company's grades.
        grade_->setCurrentIndex(grade ? grade_->findData(*grade) : -1);
    }
    if (letter_) {
        const QSignalBlocker quiet(letter_);
        letter_->setChecked(c.referralLetter());
    }
    const std::optional<QDateTime> readyAt = c.readyAt();
    readySubtitle_->setText(readyAt ? Fmt::dateTime(*readyAt)
                                    : u"تلقائي حسب أبطأ تحليل في الطلب"_s);
    readyClear_->setVisible(readyAt.has_value());
    readyMark_->setVisible(!readyAt.has_value());
    delivery_->setSelected(keyOf(resultDeliveries(), c.resultDelivery()));
    const std::optional<HeardFrom> heard = c.heardFrom();
    // Searches by key instead of counting positions, because the leading dash shifts each choice
    // down by one row.
    heardFrom_->setCurrentIndex(heard ? heardFrom_->findData(keyOf(heardFromChoices(), *heard))
                                      : 0);
}

void DeskExtrasFields::pickReady() {
    // Set from the first click until the coroutine ends or is cancelled, so further clicks do not
    // open a second picker.
    if (picking_)
        return;
    picking_ = true;
    kit::detach(pickReadyAt(QPointer<DeskExtrasFields>(this)));
}

// Static and given a guarded pointer, because the widget can be destroyed while a picker is open;
// after each co_await, self must be tested before it is used.
QCoro::Task<> DeskExtrasFields::pickReadyAt(QPointer<DeskExtrasFields> self) {
    // Everything needed from the widget is fetched before the first wait. The controller has its
    // own guarded pointer, so it can be checked apart from the widget.
    const QPointer<DeskExtrasController> controller = self->controller_;
    const auto picker = self->container_.read(dateTimePickerProvider);
    const QDateTime now = self->container_.read(clockProvider)->now();
    const std::optional<QDateTime> readyAt = controller ? controller->readyAt() : std::nullopt;
    const QDate today = now.date();
    // The range runs from today to 60 days on: opened on day 100 of a year, it ends on day 160.
    // The picker starts at the day already promised, or else at today.
    kit::DatePickRequest request{today, now.addSecs(kReadyWindowSeconds).date(),
                                 readyAt ? readyAt->date() : today};
    std::optional<QDate> day;
    try {
        day = co_await picker->pickDate(self, request);
    } catch (...) {
        day.reset(); // a picker that cannot open changes nothing
    }
    if (!self)
        co_return;
    // A cancelled day and a failed picker end alike: the flag is released so the row can be
    // clicked again, and the stored time stays.
    if (!day) {
        self->picking_ = false;
        co_return;
    }
    // Only the time of day is taken, as the day comes from the first step. With nothing promised
    // yet, opening at 14:20 offers 17:20.
    const QTime start = readyAt ? readyAt->time() : now.addSecs(kReadyLeadSeconds).time();
    std::optional<QTime> time;
    try {
        time = co_await picker->pickTime(self, start);
    } catch (...) {
        time.reset();
    }
    // Released before the result is looked at, so that a cancelled time also lets the picker open
    // again.
    if (self)
        self->picking_ = false;
    if (!time || !controller)
        co_return;
    // Built from hour and minute alone, which drops the seconds: 17:20:45 is stored as 17:20:00.
    // This needs the controller but not the widget, so a time confirmed after the section has gone
    // is still kept.
    controller->setReadyAt(QDateTime(*day, QTime(time->hour(), time->minute())));
}

} // namespace zuvo
