/*
 * Builds the form that registers a facility or completes an existing one, and sends its contents
 * through the registration repository. Text fields live in form_ and are found again by key, while
 * the place and the photos are held in location_ and documents_, which the picker's callback and
 * the photo handlers keep current. submit() validates, copies what it needs and awaits the
 * repository, then shows the done dialog and leaves the page or runs the completion. The
 * coroutines hold a QPointer to the screen and test it before touching members after a wait,
 * because the page can be destroyed meanwhile.
 */
#include "ui/src/registration/facility_registration_screen.h"

#include "core/src/api/api_exception.h"
#include "core/src/providers_orders.h"
#include "core/src/theme/colors.h"
#include "kit/async/detach.h"
#include "kit/router/router.h"
#include "kit/state/provider_container.h"
#include "ui/src/common/busy_button.h"
#include "ui/src/common/file_picker_provider.h"
#include "ui/src/common/flow_layout.h"
#include "ui/src/common/form_kit.h"
#include "ui/src/common/icons.h"
#include "ui/src/common/ltr.h"
#include "ui/src/common/message_bar.h"
#include "ui/src/common/modal.h"
#include "ui/src/common/validators.h"
#include "ui/src/common/zuvo_style.h"
#include "ui/src/location/location_picker.h"
#include "ui/src/registration/registration_photos.h"

#include <QtGui/QCloseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace zuvo {

namespace {

// Side of a photo square in logical pixels. The add button's height and the offset of the remove
// button are derived from it as well.
constexpr int kThumb = 76;

// The done dialog closes only through its button: Escape and the window's close stand for a tap
// outside it, which does nothing.
class DoneDialog : public QDialog {
public:
    using QDialog::QDialog;
    // QDialog sends Escape here, so doing nothing keeps the dialog open. accept() does not pass
    // through reject(), which is why the button can still end it.
    void reject() override {}

protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

// The photo cropped to fill a square of kThumb with corners rounded by 8.
QPixmap thumbnail(const QByteArray& bytes, qreal ratio) {
    // Works in physical pixels so the photo stays sharp on dense screens: a ratio of 1.5 gives a
    // side of 114.
    const int side = qRound(kThumb * ratio);
    QPixmap square(side, side);
    square.fill(Qt::transparent);
    const QImage image = QImage::fromData(bytes);
    // Bytes that cannot be decoded give a fully transparent square, so the caller still has a
    // pixmap to show.
    if (image.isNull())
        return square;
    // The shorter side is made to fit and the longer one overflows. At ratio 1 a 400x200 photo
    // becomes 152x76, and the drawing below starts 38 pixels in, which cuts both ends equally.
    const QImage filled =
        image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, side, side), 8 * ratio, 8 * ratio);
    painter.setClipPath(rounded);
    painter.drawImage(0, 0, filled, (filled.width() - side) / 2, (filled.height() - side) / 2, side,
                      side);
    // Painting was done in raw pixels, so the painter ends before the ratio is set; from then on
    // the pixmap measures kThumb in logical units.
    painter.end();
    square.setDevicePixelRatio(ratio);
    return square;
}

void addHeading(QVBoxLayout* column, QWidget* body, const QString& text, const QString& name) {
    column->addWidget(textLabel(text, name, body, {.pixelSize = 16, .weight = QFont::Bold}));
}

// A field's rule from a check of an optional text.
auto rule(std::optional<QString> (*check)(const std::optional<QString>&)) {
    // The text converts to an optional that holds a value, so the check sees an empty field as an
    // empty string and not as nullopt.
    return [check](const QString& text) { return check(text); };
}

} // namespace

QString FacilityRegistrationScreen::kindWord(FacilityType type) {
    switch (type) {
    case FacilityType::clinic:
        return u"العيادة"_s;
    case FacilityType::pharmacy:
        return u"الصيدلية"_s;
    case FacilityType::lab:
        return u"المعمل"_s;
    case FacilityType::radiology:
        return u"مركز الأشعة"_s;
    }
    // Reached only by a value outside the four enumerators; it gets the lab's word. Without a
    // default label the compiler can still warn when an enumerator is added and not handled.
    return u"المعمل"_s;
}

// The base class is initialised first, so the title and the leading button test the completion
// argument before it is moved into completion_. After that completing() gives the answer, and
// kind_ must be set before the parts are built because their labels use it.
FacilityRegistrationScreen::FacilityRegistrationScreen(kit::ProviderContainer& container,
                                                       FacilityType type, Completion completion,
                                                       const kit::PageContext& page,
                                                       QWidget* parent)
    : ScreenPage((completion ? u"أكمل بيانات "_s : u"تسجيل "_s) + kindWord(type), page,
                 completion ? Leading::None : Leading::Back, parent),
      container_(container), router_(page.router), type_(type), completion_(std::move(completion)),
      kind_(kindWord(type)) {
    setObjectName(u"facilityRegistrationScreen"_s);
    auto* body = new BodyColumn(520, BodyColumn::Scrolling::Yes);
    QVBoxLayout* column = body->column();
    column->setContentsMargins(16, 16, 16, 24);
    column->setSpacing(14);
    addFacilityPart(body, column);
    addDocumentsPart(body, column);
    // When completing, the owner fields are never created, so form_ has no rules that would demand
    // them, and submit() does not read them on that path.
    if (!completing())
        addOwnerPart(body, column);
    submit_ = new BusyButton(
        completing() ? u"حفظ البيانات وتفعيل الحساب"_s : u"إرسال الطلب"_s,
        [this] { return submit(); }, std::nullopt, body);
    submit_->setObjectName(u"submitRegistrationButton"_s);
    submit_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(submit_);
    column->addStretch();
    setBody(body);
}

// The keys tie three places together: submit() reads the texts by them, and server errors are
// handed to form_ by them. If a key changes here alone, submit() silently sends an empty string,
// because its lookup treats a missing field as empty.
void FacilityRegistrationScreen::addFacilityPart(QWidget* body, QVBoxLayout* column) {
    addHeading(column, body, u"بيانات "_s + kind_, u"facilityHeading"_s);
    column->addWidget(addField(body, {.key = u"name_ar"_s, .label = u"اسم "_s + kind_}));
    FormField* phone = addField(body, {.key = u"phone"_s,
                                       .label = u"هاتف "_s + kind_,
                                       .leftToRight = true,
                                       .validator = rule(facilityPhoneField)});
    phone->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(phone);

    // The picker starts from location_ and writes each reported value back to it, so submit() can
    // read the member without asking the widget.
    picker_ = new LocationPicker(
        location_, [this](const LocationValue& value) { location_ = value; }, {}, body);
    // The picker is not a FormField, so it joins form_.validate() through this check. The QPointer
    // makes a picker that is already destroyed count as valid instead of being dereferenced.
    form_.addCheck(
        [picker = QPointer<LocationPicker>(picker_)] { return !picker || picker->validate(); });
    column->addWidget(picker_);

    column->addWidget(addField(body, {.key = u"address"_s, .label = u"العنوان بالتفصيل"_s}));
    column->addWidget(addField(
        body, {.key = u"license_number"_s, .label = u"رقم الترخيص"_s, .leftToRight = true}));
}

// The photos are optional, so no check is added to form_ here. The add button belongs to the row
// itself and outlives every redraw of the thumbnails.
void FacilityRegistrationScreen::addDocumentsPart(QWidget* body, QVBoxLayout* column) {
    column->addWidget(textLabel(u"صور التراخيص (اختياري، وتسرّع المراجعة)"_s, u"documentsCaption"_s,
                                body, {.color = mutedColor(body)}));
    documentsRow_ = new QWidget(body);
    documentsRow_->setObjectName(u"documentsRow"_s);
    documentsFlow_ = new FlowLayout(documentsRow_, 8);
    documentsFlow_->setContentsMargins(0, 0, 0, 0);
    addPhotos_ = outlinedButton(u"إضافة صور"_s, u"addPhotosButton"_s, documentsRow_);
    addPhotos_->setIcon(
        icon(u"photo_camera"_s, addPhotos_->palette().color(QPalette::ButtonText), 20));
    // As high as the photos beside it.
    addPhotos_->setFixedHeight(kThumb);
    // The click handler cannot wait, so the task runs detached; picking_ stops a second press from
    // opening another dialog meanwhile.
    connect(addPhotos_, &QPushButton::clicked, this, [this] { kit::detach(pickDocuments()); });
    documentsFlow_->addWidget(addPhotos_);
    column->addWidget(documentsRow_);
}

void FacilityRegistrationScreen::addOwnerPart(QWidget* body, QVBoxLayout* column) {
    addHeading(column, body, u"بيانات المالك (حساب الدخول)"_s, u"ownerHeading"_s);
    column->addWidget(addField(body, {.key = u"owner_name"_s, .label = u"اسم المالك"_s}));
    FormField* mobile = addField(body, {.key = u"owner_phone"_s,
                                        .label = u"موبايل المالك"_s,
                                        .hint = u"01xxxxxxxxx"_s,
                                        .leftToRight = true,
                                        .validator = rule(phoneField)});
    mobile->input()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    column->addWidget(mobile);
    FormField* email = addField(body, {.key = u"owner_email"_s,
                                       .label = u"البريد الإلكتروني للدخول"_s,
                                       .leftToRight = true,
                                       .validator = rule(emailField)});
    email->input()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(email);
    column->addWidget(addField(body, {.key = u"password"_s,
                                      .label = u"كلمة المرور"_s,
                                      .leftToRight = true,
                                      .obscured = true,
                                      .validator = rule(newPasswordField)}));
    column->addWidget(addField(body, {.key = u"password_confirmation"_s,
                                      .label = u"تأكيد كلمة المرور"_s,
                                      .leftToRight = true,
                                      .obscured = true,
                                      .validator = [this](const QString& text) {
                                          // The password is looked up each time the rule runs, not
                                          // when the field is built, so a password edited later is
                                          // the one compared. A missing field compares as an empty
                                          // string.
                                          const FormField* password = form_.field(u"password"_s);
                                          return passwordConfirmationField(
                                              text, password ? password->text() : QString());
                                      }}));
}

// A field whose rule is requiredField unless it brings its own.
FormField* FacilityRegistrationScreen::addField(QWidget* parent, FieldOptions options) {
    if (!options.validator)
        options.validator = [](const QString& text) { return requiredField(text); };
    // The default rule has to be in place before this line, since the options are moved into the
    // field. The parent widget owns the field; form_ registers it for validation and lookup by
    // key.
    auto* field = new FormField(std::move(options), parent);
    form_.add(field);
    return field;
}

// An empty map clears the messages of the last answer. The picker receives its messages first
// because form_.applyServerErrors runs the picker's check too, and that check must already see the
// new ones.
void FacilityRegistrationScreen::applyServerErrors(const QMap<QString, QString>& errors) {
    picker_->setServerErrors(errors);
    if (errors.isEmpty())
        form_.clearServerErrors();
    else
        form_.applyServerErrors(errors); // also validates, the lists included
}

// Rebuilds the whole row from documents_, so callers change the list first and then call this. The
// add button is taken out with the rest but kept, and goes back in as the last item.
void FacilityRegistrationScreen::redrawDocuments() {
    while (documentsFlow_->count() > 0) {
        QLayoutItem* item = documentsFlow_->takeAt(0);
        // A redraw can start from the click of a remove button that sits inside one of these
        // thumbnails. deleteLater keeps the sender alive until its signal has returned.
        if (QWidget* widget = item->widget(); widget && widget != addPhotos_)
            widget->deleteLater();
        // takeAt hands the item over to the caller. Deleting it does not delete the widget it
        // wraps.
        delete item;
    }
    for (qsizetype i = 0; i < documents_.size(); ++i) {
        auto* thumb = new QLabel(documentsRow_);
        thumb->setObjectName(u"documentThumb"_s);
        thumb->setFixedSize(kThumb, kThumb);
        thumb->setToolTip(documents_.at(i).name);
        thumb->setPixmap(thumbnail(documents_.at(i).bytes, devicePixelRatioF()));
        auto* remove = new QToolButton(thumb);
        remove->setObjectName(u"removeDocument"_s);
        remove->setIcon(icon(u"close"_s, Colors::onAccent, 14));
        remove->setFixedSize(22, 22);
        setToolButtonLook(remove, Colors::shadow(153), 11);
        // The top end corner: the left one in a right-to-left layout.
        remove->move(isRightToLeft() ? 4 : kThumb - 26, 4);
        // The handler keeps a copy and finds the photo by equality, so it does not depend on a
        // position in the list. If two entries are equal, one press removes only the first of
        // them.
        const UploadFile document = documents_.at(i);
        connect(remove, &QToolButton::clicked, this, [this, document] {
            documents_.removeOne(document);
            redrawDocuments();
        });
        documentsFlow_->addWidget(thumb);
    }
    documentsFlow_->addWidget(addPhotos_);
}

// Adds photos all or nothing: each file is read and prepared into a local list, which joins
// documents_ only when the whole pick succeeded.
QCoro::Task<> FacilityRegistrationScreen::pickDocuments() {
    // With 3 photos kept, room is 2. The dialog is asked for at most 2, and mid(0, room) below
    // drops a surplus should it return more.
    const qsizetype room = registration::kMaxPhotos - documents_.size();
    if (room <= 0) {
        // The text spells out the number, so it has to change together with kMaxPhotos.
        showInfo(this, u"الحد الأقصى 5 صور."_s);
        co_return;
    }
    if (picking_)
        co_return; // the dialog of the last press is still open
    picking_ = true;
    const QPointer<FacilityRegistrationScreen> self(this);
    const auto picker = container_.read(filePickerProvider);
    kit::FilePickRequest request;
    request.title = u"صور التراخيص"_s;
    request.extensions = QStringList{u"jpg"_s, u"jpeg"_s, u"png"_s};
    request.multiple = true;
    request.limit = int(room);
    QList<UploadFile> taken;
    bool failed = false;
    std::optional<QString> tooLarge;
    try {
        // The screen may be gone when this resumes. Only locals are used from here until self is
        // tested after the first read.
        const QList<kit::PickedFile> chosen = co_await picker->pick(window(), request);
        for (const kit::PickedFile& file : chosen.mid(0, room)) {
            // Names the file while it is being read and is reset once the read succeeds. A size
            // error from the read therefore finds the name still set, and the message can say
            // which file was too large.
            tooLarge = file.name();
            const QByteArray bytes = co_await file.read(kit::kMaxPhotoPickBytes);
            if (!self)
                co_return;
            tooLarge.reset();
            taken.append(registration::preparePhoto(file.name(), bytes));
        }
    } catch (const kit::FileTooLargeError&) {
        failed = true;
    } catch (...) {
        // Other failures must not blame the size, so the name is dropped and the general message
        // is shown.
        tooLarge.reset();
        failed = true;
    }
    if (!self)
        co_return;
    // Reached after a success and after a caught failure alike, so the add button works again in
    // both cases.
    picking_ = false;
    if (failed) {
        // Nothing of this pick is kept.
        showInfo(this, tooLarge ? ltr(*tooLarge) + u" أكبر من 40 ميجا."_s
                                : u"تعذّر فتح الصور. تأكد من الأذونات وحاول مجددًا."_s);
        co_return;
    }
    // Choosing nothing is no failure: there is no message and no redraw.
    if (taken.isEmpty())
        co_return;
    // The total stays within kMaxPhotos, because picking_ kept out a second pick and a removal
    // made in the meantime only lowers the count.
    documents_.append(taken);
    redrawDocuments();
}

QCoro::Task<> FacilityRegistrationScreen::showDone(QString message) {
    auto* dialog = new DoneDialog(this);
    dialog->setObjectName(u"registrationDoneDialog"_s);
    const DialogLayout parts =
        layOutDialog(dialog, completing() ? u"تم استكمال البيانات"_s : u"تم استلام طلبك"_s);
    // The cast relies on layOutDialog giving the dialog a QVBoxLayout as its own layout. Index 0
    // puts the icon above everything laid out so far.
    auto* outer = static_cast<QVBoxLayout*>(dialog->layout());
    outer->insertWidget(0, iconLabel(u"check_circle"_s, Colors::success, 48, dialog), 0,
                        Qt::AlignHCenter);
    // A completion shows the server's message alone; a new registration adds a line on logging in
    // and on when the facility becomes visible.
    const QString text = completing() ? message
                                      : message + u'\n' +
                                            u"يمكنك تسجيل الدخول الآن وتجهيز بياناتك، وسيظهر "_s +
                                            kind_ + u" للمرضى بعد التفعيل."_s;
    parts.content->addWidget(textLabel(text, u"doneText"_s, dialog));
    QPushButton* ok = filledButton(u"تمام"_s, u"doneButton"_s, dialog);
    connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    parts.actions->addWidget(ok);
    co_await runModal(dialog);
}

QCoro::Task<> FacilityRegistrationScreen::submit() {
    // The fields' own rules first; the server's messages come back only with its next answer.
    applyServerErrors({});
    // This covers the text fields and the location check. On failure nothing is sent.
    if (!form_.validate())
        co_return;

    const auto text = [this](const char* key) {
        const FormField* field = form_.field(QString::fromLatin1(key));
        return field ? field->text() : QString();
    };
    const QString name = text("name_ar");
    const QString phone = asciiDigits(text("phone"));
    // The levels shift by one: the picker's governorate goes out as the city and its city as the
    // area. An unset level is sent as an empty string, and the district gets no argument of its
    // own.
    const QString city = location_.governorate.value_or(QString());
    const QString area = location_.city.value_or(QString());
    const QString address = location_.withDistrict(text("address"));
    const QString licence = text("license_number");

    const QPointer<FacilityRegistrationScreen> self(this);
    const auto repository = container_.read(registrationRepositoryProvider);
    // The copy in the coroutine's frame keeps the callable and its captures alive while it runs,
    // even if running it destroys this page and completion_ with it.
    const Completion completion = completion_;
    const QPointer<kit::Router> router = router_;
    try {
        QString message;
        if (completion)
            message = co_await repository->complete(name, phone, city, area, address, licence,
                                                    documents_);
        else
            message =
                co_await repository->submit(name, phone, city, area, address, licence,
                                            text("owner_name"), asciiDigits(text("owner_phone")),
                                            text("owner_email"), text("password"), documents_);
        if (!self)
            co_return;
        co_await showDone(message);
        if (!self)
            co_return;
        // A new registration ends by going back one page. The router is held weakly, so one that
        // is already gone is skipped.
        if (!completion) {
            if (router)
                router->pop();
            co_return;
        }
        // The refreshed session takes the router off this page.
        co_await completion();
    } catch (...) {
        // Failures of the request, the dialog and the completion all arrive here. The inputs are
        // left as they are, so the user can correct them and send again.
        if (!self)
            co_return;
        // The exception is kept as a pointer and rethrown only to find out its type: an
        // ApiException may carry messages for single fields, other types fall into the empty
        // handler, and showError then receives the same error in every case.
        const std::exception_ptr error = std::current_exception();
        try {
            std::rethrow_exception(error);
        } catch (const ApiException& failure) {
            if (!failure.errors().isEmpty()) {
                QMap<QString, QString> errors;
                // If a key came twice, insert would keep the later message.
                for (const auto& [key, message] : failure.errors())
                    errors.insert(key, message);
                applyServerErrors(errors);
            }
        } catch (...) {
        }
        showError(this, error);
    }
}

} // namespace zuvo
